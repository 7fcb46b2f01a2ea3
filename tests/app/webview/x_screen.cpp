/*
 * Copies the root window of a named X display into tightly packed RGBA bytes, opening and closing
 * its own connection on each call. On failure it returns false before touching width, height or
 * rgba.
 */
#include "tests/app/webview/x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testing_support {

bool GrabXScreen(const std::string& display, int& width, int& height, std::vector<unsigned char>& rgba) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    const Window root = DefaultRootWindow(x);
    XWindowAttributes attributes;
    XGetWindowAttributes(x, root, &attributes);
    XImage* image = XGetImage(x, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        XCloseDisplay(x);
        return false;
    }
    width = attributes.width;
    height = attributes.height;
    // Four bytes a pixel with no row padding, so pixel (2, 1) of a 10 wide screen starts at byte
    // (1 * 10 + 2) * 4 = 48.
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, y);
            unsigned char* out = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                        static_cast<std::size_t>(column)) *
                                       4];
            // The shifts fit masks of 0xFF0000, 0xFF00 and 0xFF: 0x336699 becomes 0x33, 0x66,
            // 0x99.
            out[0] = static_cast<unsigned char>((pixel & image->red_mask) >> 16);
            out[1] = static_cast<unsigned char>((pixel & image->green_mask) >> 8);
            out[2] = static_cast<unsigned char>(pixel & image->blue_mask);
            out[3] = 255;
        }
    }
    XDestroyImage(image);
    XCloseDisplay(x);
    return true;
}

}  // namespace testing_support
