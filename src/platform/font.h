// The 8x8 glyphs of the PC character set (code page 437), read from a PSF console font the
// first time text is drawn.
#pragma once

#include <cstdint>

// The console font Debian's console-setup-linux package installs: 8x8 glyphs with a
// Unicode table.
constexpr const char* FONT_DEFAULT_PATH = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";

// Loads the 256 glyphs of code page 437 from a PSF font file (gzip-compressed or plain),
// replacing any font loaded before. False when the file is missing or not an 8x8 PSF font:
// a message naming the font's package then goes to standard error and text draws nothing.
bool font_load(const char* path);

// The eight rows of the glyph for a CP437 code (bit 7 of a row is its leftmost pixel).
// Loads FONT_DEFAULT_PATH on first use; nullptr when no font could be loaded.
const uint8_t* font_glyph(unsigned char code);
