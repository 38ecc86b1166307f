// Arbitrary TEXTURE1 (or TEXTURE2), PNAMES and patch lumps (a well-formed WAD around them)
// through the catalogue and the texture preview: nothing may read outside a lump or crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

#include "../tests/support/wad_fixture.h"
#include "map/catalogue.h"
#include "props/texture_preview.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "wad/directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Two length bytes split the rest into TEXTURE1, PNAMES and the patch.
    if (size < 2) {
        return 0;
    }
    std::size_t rest = size - 2;
    std::size_t a = std::min<std::size_t>(data[0] * 4u, rest);
    std::size_t b = std::min<std::size_t>(data[1] * 4u, rest - a);
    const uint8_t* p = data + 2;
    Bytes texture1(p, p + a);
    Bytes pnames(p + a, p + a + b);
    Bytes patch(p + a + b, data + size);

    static const std::string path =
        "/tmp/plotwerk-texture-fuzz-" + std::to_string(getpid()) + ".wad";
    // An odd input names its texture lump TEXTURE2, the lump DOOM 1 WADs add.
    WadFixture wad("IWAD");
    wad.lump(size % 2 == 1 ? "TEXTURE2" : "TEXTURE1", texture1)
        .lump("PNAMES", pnames)
        .marker("F_START")
        .lump("PATCH", patch).lump("FUZZPAT", patch);
    wad.write(path);

    wad_reset();
    static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;   // "Open ..." lines
    (void)quiet;
    wad_merge(path);
    input_script_load_text("wait 1000000000\n");   // no key waiting: the preview draws
    gfx_open();
    catalogue_build();
    for (const std::string& name : texture_catalogue.textures) {
        texture_preview(300, 100, name.c_str());
    }
    patch_draw(0, 0, GFX_WIDTH, GFX_HEIGHT, "PATCH");
    catalogue_free();
    return 0;
}
