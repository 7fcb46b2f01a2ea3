#pragma once

#include <string>
#include <vector>

#include "engine/io/child_process.h"
#include "engine/io/desktop.h"

namespace engine {

// Margins in pixels between the game window's drawable area and the web view laid over it.
struct WebViewMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const WebViewMargins&) const = default;
};

struct WebViewEvent {
    enum class Kind {
        Ready,    // the window exists (still hidden)
        Loaded,   // a page finished loading; text: its address
        Error,    // a page could not load, or was refused; text: what the web view said
        Message,  // the page's script posted a message; text: the message
        Ended,    // the web view program has gone; text: why
    };
    Kind kind = Kind::Ready;
    std::string text;
};

// The in-app web view: the program groundbreaker-webview, started beside the game and laid over
// its window as an undecorated window that follows the margins it is given. It starts hidden;
// SetVisible shows it. Each Open starts the program afresh for one page; Close (or destroying
// this object, or the game ending) ends it.
class WebViewProcess {
public:
    // The program to start; empty (the default) looks for groundbreaker-webview beside the game's
    // executable and in the build tree's app/groundbreaker-webview folder.
    static void SetProgram(std::string path);
    // The program that Open would start, "" when there is none.
    static std::string Program();

    // Starts the web view for one http(s) page. With privateUrl the address (it carries a token)
    // is handed over the child's input instead of its command line, where other users of the
    // machine could read it. False with the reason in *why when it cannot start: no program, no
    // game window, a refused address.
    bool Open(const std::string& url, WebViewMargins margins, bool privateUrl, std::string* why = nullptr);
    // Moves the web view to the margins, and to where the game window is now (sends nothing when
    // neither changed).
    void Place(WebViewMargins margins);
    void SetVisible(bool visible);
    bool Visible() const { return visible; }
    bool Running();
    void Close();
    // What the web view reported since the last call; Ended once after the program has gone.
    std::vector<WebViewEvent> Poll();

private:
    bool SendGeometry(bool force);

    ChildProcess child;
    WebViewMargins margins;
    ScreenRect placed;
    bool placedOnce = false;
    bool visible = false;
    bool open = false;
};

}  // namespace engine
