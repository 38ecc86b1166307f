// Any 16-bit value and any field values through the generalized line codec and Boom's
// sector split: decoding then encoding gives the value back, encoding then decoding gives
// the fields back (within their widths), and the names stay within what the panel shows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vocab/generalized.h"

namespace {

void check_line_type(int type) {
    const GenClassInfo* info = gen_class_of(type);
    const bool generalized = type >= GEN_FIRST_TYPE && type <= GEN_LAST_TYPE;
    if ((info != nullptr) != generalized) {
        __builtin_trap();
    }
    const std::string name = gen_line_name(type);
    const std::string short_name = gen_line_short_name(type);
    if (info == nullptr) {
        if (!name.empty() || !short_name.empty()) {
            __builtin_trap();
        }
        return;
    }
    if (type < info->first || type > info->last || name.empty() || short_name.empty() ||
        short_name.size() > 12 || info->field_count < 1 || info->field_count > GEN_MAX_FIELDS) {
        __builtin_trap();
    }
    int values[GEN_MAX_FIELDS] = {};
    for (int i = 0; i < info->field_count; ++i) {
        values[i] = gen_field_value(*info, i, type);
        if (values[i] < 0 || values[i] >= 1 << info->fields[i].width) {
            __builtin_trap();
        }
    }
    if (gen_encode(*info, values) != type || gen_class_of(type) != &gen_class_info(info->id)) {
        __builtin_trap();
    }
}

// Field values as the dialog may hand them over, any int at all: the type stays in the
// class and each field reads back as the value's low bits.
void check_encode(GenClass id, const int* values) {
    const GenClassInfo& info = gen_class_info(id);
    const int type = gen_encode(info, values);
    if (gen_class_of(type) != &info) {
        __builtin_trap();
    }
    for (int i = 0; i < info.field_count; ++i) {
        const int mask = (1 << info.fields[i].width) - 1;
        if (gen_field_value(info, i, type) != (values[i] & mask)) {
            __builtin_trap();
        }
    }
    check_line_type(type);
}

void check_sector(int value) {
    const BoomSector s = boom_sector_decode(value);
    if (boom_sector_encode(s) != static_cast<int16_t>(static_cast<uint16_t>(value))) {
        __builtin_trap();
    }
    if (s.effect < 0 || s.effect > 31 || s.damage < 0 || s.damage > 3 || (s.unnamed & ~0xCC00) != 0) {
        __builtin_trap();
    }
}

bool same(const BoomSector& a, const BoomSector& b) {
    return a.effect == b.effect && a.damage == b.damage && a.secret == b.secret &&
           a.friction == b.friction && a.push == b.push && a.alt_damage == b.alt_damage &&
           a.kill_grounded == b.kill_grounded && a.unnamed == b.unnamed;
}

int take_int(const uint8_t*& p, const uint8_t* end) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v = v << 8 | (p < end ? *p++ : 0u);
    }
    return static_cast<int>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    // Every 16-bit value, signed as the line's field holds it and unsigned.
    while (end - p >= 2) {
        const auto value = static_cast<uint16_t>(p[0] | p[1] << 8);
        p += 2;
        check_line_type(value);
        check_line_type(static_cast<int16_t>(value));
        check_sector(value);
        check_sector(static_cast<int16_t>(value));
        if (value % 7 == 0) {
            break;   // what follows is field values
        }
    }
    if (p == end) {
        return 0;
    }
    const auto id = static_cast<GenClass>(*p++ % GEN_CLASS_COUNT);
    int values[GEN_MAX_FIELDS];
    for (int& v : values) {
        v = take_int(p, end);
    }
    check_encode(id, values);

    // Sector parts of any ints: encoding keeps each part's own bits, so decoding gives the
    // parts back as masked.
    BoomSector s;
    s.effect = values[0];
    s.damage = values[1];
    s.secret = (values[2] & 1) != 0;
    s.friction = (values[2] & 2) != 0;
    s.push = (values[2] & 4) != 0;
    s.alt_damage = (values[2] & 8) != 0;
    s.kill_grounded = (values[2] & 16) != 0;
    s.unnamed = values[3];
    BoomSector masked = s;
    masked.effect &= 0x1F;
    masked.damage &= 3;
    masked.unnamed &= 0xCC00;
    if (!same(boom_sector_decode(boom_sector_encode(s)), masked)) {
        __builtin_trap();
    }
    return 0;
}
