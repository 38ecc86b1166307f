// The settings turned into the look of new sides and sectors.
#include "props/new_look.h"

NewLook new_look_from(const Settings& from) {
    NewLook look;
    look.midtex = from.midtex;
    look.uptex = from.uptex;
    look.lowtex = from.lowtex;
    look.floortex = from.floortex;
    look.ceiltex = from.ceiltex;
    look.floorheight = from.floorheight;
    look.ceilheight = from.ceilheight;
    return look;
}
