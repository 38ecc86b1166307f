// The "Plotwerk" window: the 640x480 screen scaled to fit with its 4:3 shape kept, shown
// whenever the program polls for input and the screen changed.
#include "platform/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gfx.h"
#include "platform/layer.h"

namespace {

// At most this often the screen reaches the window: about 60 times a second.
constexpr uint64_t PRESENT_INTERVAL_MS = 16;

struct WindowState {
    SDL_Window* window = nullptr;       // null while closed
    SDL_Renderer* renderer = nullptr;   // draws the texture scaled into the window
    SDL_Texture* texture = nullptr;     // the screen in RGB, 640x480
    uint32_t shown_generation = 0;      // gfx_generation() of the screen last presented
    bool stale = true;                  // present even if the screen did not change
    uint64_t last_present_ms = 0;       // SDL ticks of the last present
};

// What outlives each window: the scale asked for and the title.
int picture_scale = 0;                 // the largest multiple allowed, 0 for any
std::string window_title = "Plotwerk";

WindowState win;

// SDL's video is started once, by the first editing period that opens the window, and kept
// until the program ends: starting it again for every period reconnects to the display each
// time, and on a busy X server such a second start can fail or meet a stale window.
bool video_started = false;

void video_stop_at_exit() {
    window_shutdown();
}

int clamp_int(int v, int low, int high) {
    return v < low ? low : v > high ? high : v;
}

WindowLayout current_layout() {
    int w = GFX_WIDTH;
    int h = GFX_HEIGHT;
    if (win.window != nullptr) {
        SDL_GetWindowSize(win.window, &w, &h);
    }
    return window_layout_scaled(w, h, picture_scale);
}

bool screen_changed() {
    return win.stale || gfx_generation() != win.shown_generation;
}

}  // namespace

WindowLayout window_layout(int window_w, int window_h) {
    WindowLayout layout;
    if (window_w < 1 || window_h < 1) {
        layout.w = 1;
        layout.h = 1;
        return layout;
    }
    // The widest 4:3 rectangle that fits: full height when the window is wider than 4:3.
    if (static_cast<int64_t>(window_w) * 3 >= static_cast<int64_t>(window_h) * 4) {
        layout.h = window_h;
        layout.w = static_cast<int>(static_cast<int64_t>(window_h) * 4 / 3);
    } else {
        layout.w = window_w;
        layout.h = static_cast<int>(static_cast<int64_t>(window_w) * 3 / 4);
    }
    layout.w = layout.w < 1 ? 1 : layout.w;
    layout.h = layout.h < 1 ? 1 : layout.h;
    layout.x = (window_w - layout.w) / 2;
    layout.y = (window_h - layout.h) / 2;
    return layout;
}

WindowLayout window_layout_scaled(int window_w, int window_h, int scale) {
    int fits = std::min(window_w / GFX_WIDTH, window_h / GFX_HEIGHT);
    int k = scale > 0 ? std::min(fits, scale) : fits;
    if (k < 1) {
        return window_layout(window_w, window_h);
    }
    WindowLayout layout;
    layout.w = GFX_WIDTH * k;
    layout.h = GFX_HEIGHT * k;
    layout.x = (window_w - layout.w) / 2;
    layout.y = (window_h - layout.h) / 2;
    return layout;
}

void window_layout_to_screen(const WindowLayout& layout, int wx, int wy, int16_t* sx,
                             int16_t* sy) {
    int64_t dx = static_cast<int64_t>(wx) - layout.x;
    int64_t dy = static_cast<int64_t>(wy) - layout.y;
    // Positions in the black borders belong to the nearest edge pixel.
    int64_t x = dx < 0 ? 0 : dx * GFX_WIDTH / layout.w;
    int64_t y = dy < 0 ? 0 : dy * GFX_HEIGHT / layout.h;
    *sx = static_cast<int16_t>(x > GFX_WIDTH - 1 ? GFX_WIDTH - 1 : x);
    *sy = static_cast<int16_t>(y > GFX_HEIGHT - 1 ? GFX_HEIGHT - 1 : y);
}

void window_layout_from_screen(const WindowLayout& layout, int sx, int sy, int* wx, int* wy) {
    int64_t x = clamp_int(sx, 0, GFX_WIDTH - 1);
    int64_t y = clamp_int(sy, 0, GFX_HEIGHT - 1);
    // The first window pixel that shows the screen pixel, so that the way back lands on it.
    *wx = layout.x + static_cast<int>((x * layout.w + GFX_WIDTH - 1) / GFX_WIDTH);
    *wy = layout.y + static_cast<int>((y * layout.h + GFX_HEIGHT - 1) / GFX_HEIGHT);
}

bool window_layout_contains(const WindowLayout& layout, int wx, int wy) {
    return wx >= layout.x && wx < layout.x + layout.w && wy >= layout.y &&
           wy < layout.y + layout.h;
}

int window_default_scale(int usable_w, int usable_h) {
    // Room for a title bar and borders around the doubled screen.
    return usable_w >= 2 * GFX_WIDTH + 16 && usable_h >= 2 * GFX_HEIGHT + 48 ? 2 : 1;
}

bool window_open() {
    if (win.window != nullptr) {
        return true;
    }
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        std::getenv("SDL_VIDEODRIVER") == nullptr) {
        std::fprintf(stderr, "cannot open the window: no display (DISPLAY is not set)\n");
        return false;
    }
    // Ctrl+C on the terminal must stay an interrupt, not become a request to close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!video_started) {
        // A display is named, so only a real one will do: a busy X server that is slow to
        // answer must not make SDL settle for a driver that shows nothing. It gets a few tries.
        if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
        }
        int tries = 0;
        while (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (++tries == 3) {
                std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
                return false;
            }
            SDL_Delay(300);
        }
        video_started = true;
        std::atexit(video_stop_at_exit);
    }
    // Without a display SDL falls back to drivers that show nothing and take no input; an
    // editor waiting on them would wait for ever. Only a user who asks for one gets it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        std::fprintf(stderr, "cannot open the window: no display to show it on\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_started = false;
        return false;
    }
    SDL_Rect usable{0, 0, GFX_WIDTH, GFX_HEIGHT};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        usable = {0, 0, GFX_WIDTH, GFX_HEIGHT};
    }
    int scale = window_default_scale(usable.w, usable.h);
    // A scale asked for opens the window at that size where the desktop has room for it.
    if (picture_scale > 0) {
        const int room = std::min((usable.w - 16) / GFX_WIDTH, (usable.h - 48) / GFX_HEIGHT);
        scale = std::max(1, std::min(picture_scale, room));
    }
    win.window = SDL_CreateWindow(window_title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, GFX_WIDTH * scale, GFX_HEIGHT * scale,
                                  SDL_WINDOW_RESIZABLE);
    if (win.window != nullptr) {
        SDL_SetWindowMinimumSize(win.window, GFX_WIDTH / 4, GFX_HEIGHT / 4);
        win.renderer = SDL_CreateRenderer(win.window, -1, 0);
    }
    if (win.renderer != nullptr) {
        win.texture = SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, GFX_WIDTH, GFX_HEIGHT);
    }
    if (win.texture == nullptr) {
        std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
        window_close();
        return false;
    }
    SDL_StartTextInput();
    win.stale = true;
    return true;
}

void window_close() {
    if (win.window == nullptr && win.renderer == nullptr) {
        return;
    }
    if (win.texture != nullptr) {
        SDL_DestroyTexture(win.texture);
    }
    if (win.renderer != nullptr) {
        SDL_DestroyRenderer(win.renderer);
    }
    if (win.window != nullptr) {
        SDL_DestroyWindow(win.window);
    }
    // The window goes away and its events with it, so the terminal is the console's alone
    // until the next editing period opens the window again.
    SDL_StopTextInput();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    win = {};
}

void window_shutdown() {
    window_close();
    if (video_started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_started = false;
    }
}

bool window_is_open() {
    return win.window != nullptr;
}

void window_invalidate() {
    win.stale = true;
}

int window_present_due_ms() {
    if (win.window == nullptr || !screen_changed()) {
        return -1;
    }
    uint64_t since = SDL_GetTicks64() - win.last_present_ms;
    return since >= PRESENT_INTERVAL_MS ? 0 : static_cast<int>(PRESENT_INTERVAL_MS - since);
}

void window_present() {
    if (win.window == nullptr || !screen_changed()) {
        return;
    }
    uint64_t now = SDL_GetTicks64();
    if (now - win.last_present_ms < PRESENT_INTERVAL_MS) {
        return;   // a later poll shows it
    }
    uint32_t rgb[16];
    for (int i = 0; i < 16; ++i) {
        rgb[i] = 0xFF000000u | gfx_palette_rgb(i);
    }
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(win.texture, nullptr, &texels, &pitch) == 0) {
        const uint8_t* pixels = gfx_pixels();
        const uint32_t* over = layer_pixels();
        for (int y = 0; y < GFX_HEIGHT; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) +
                                                        static_cast<std::ptrdiff_t>(y) * pitch);
            const uint8_t* source = pixels + y * GFX_WIDTH;
            for (int x = 0; x < GFX_WIDTH; ++x) {
                row[x] = rgb[source[x] & 15];
            }
            if (over != nullptr) {
                // The true-colour layer wherever it is set.
                const uint32_t* layer_row = over + y * GFX_WIDTH;
                for (int x = 0; x < GFX_WIDTH; ++x) {
                    if ((layer_row[x] >> 24) != 0) {
                        row[x] = 0xFF000000u | layer_row[x];
                    }
                }
            }
        }
        SDL_UnlockTexture(win.texture);
    }
    int out_w = 0;
    int out_h = 0;
    SDL_GetRendererOutputSize(win.renderer, &out_w, &out_h);
    WindowLayout layout = window_layout_scaled(out_w, out_h, picture_scale);
    SDL_Rect target{layout.x, layout.y, layout.w, layout.h};
    SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
    SDL_RenderClear(win.renderer);
    SDL_RenderCopy(win.renderer, win.texture, nullptr, &target);
    SDL_RenderPresent(win.renderer);
    win.shown_generation = gfx_generation();
    win.stale = false;
    win.last_present_ms = now;
}

void window_mouse_to_screen(int wx, int wy, int16_t* sx, int16_t* sy) {
    window_layout_to_screen(current_layout(), wx, wy, sx, sy);
}

void window_warp_mouse(int sx, int sy, int* wx, int* wy) {
    window_layout_from_screen(current_layout(), sx, sy, wx, wy);
    if (win.window != nullptr) {
        SDL_WarpMouseInWindow(win.window, *wx, *wy);
    }
}

bool window_picture_contains(int wx, int wy) {
    return window_layout_contains(current_layout(), wx, wy);
}

bool window_on_border(int wx, int wy) {
    int w = GFX_WIDTH;
    int h = GFX_HEIGHT;
    if (win.window != nullptr) {
        SDL_GetWindowSize(win.window, &w, &h);
    }
    return wx <= 0 || wy <= 0 || wx >= w - 1 || wy >= h - 1;
}

bool window_has_focus() {
    return win.window != nullptr && (SDL_GetWindowFlags(win.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool window_has_pointer() {
    return win.window != nullptr && SDL_GetMouseFocus() == win.window;
}

void window_set_scale(int scale) {
    picture_scale = scale < 0 ? 0 : scale;
    win.stale = true;
}

void window_set_title(const char* title) {
    if (window_title == title) {
        return;
    }
    window_title = title;
    if (win.window != nullptr) {
        SDL_SetWindowTitle(win.window, title);
    }
}

void window_toggle_fullscreen() {
    if (win.window == nullptr) {
        return;
    }
    bool full = (SDL_GetWindowFlags(win.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(win.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        std::fprintf(stderr, "full screen: %s\n", SDL_GetError());
    }
    win.stale = true;
}
