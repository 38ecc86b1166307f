// Escaping names for the terminal.
#include "shell/terminal_text.h"

#include <cstdio>

// Turns names into printable ASCII byte by byte; report_print writes its lines without escaping
// them.
std::string terminal_text(std::string_view text) {
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, a byte of 128 or above would otherwise give HEX a negative index.
        const auto c = static_cast<unsigned char>(ch);
        // Doubled so that a typed "\x1b" stays distinct from an escaped ESC byte.
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
        }
    }
    return out;
}

void report_print(const Report& report) {
    for (const ReportLine& line : report) {
        if (line.error) {
            std::fflush(stdout);
            // Passed as an argument, so a percent sign in the text prints literally.
            std::fprintf(stderr, "%s\n", line.text.c_str());
            std::fflush(stderr);
        } else {
            std::fprintf(stdout, "%s\n", line.text.c_str());
        }
    }
    if (!report.empty()) {
        std::fflush(stdout);
    }
}
