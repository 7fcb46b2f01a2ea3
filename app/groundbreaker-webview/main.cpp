// groundbreaker-webview: the game's in-app web view. The game starts it with the page's screen
// rectangle and the page address as one argument (or, for an address that carries a token, on
// its input), lays it over its own window below the panel's title bar, and steers it with
// line commands on standard input (see engine/io/web_view_process.cpp). It reports loads,
// errors and the page's script messages on standard output, one line each. The window has no
// decoration of its own: the game's panel draws the title bar and the close button. Only http
// and https pages are shown; other schemes, new windows and downloads are refused. When its
// input closes (the game has ended or gone) it quits.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/groundbreaker-webview/web_view_commands.h"

namespace {

using groundbreaker_webview::Command;
using groundbreaker_webview::IsWebPageUrl;
using groundbreaker_webview::OneLine;

struct App {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    GString* input = nullptr;
    bool hidden = true;
};

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void Place(App& app, int x, int y, int width, int height) {
    gtk_window_move(GTK_WINDOW(app.window), x, y);
    gtk_window_resize(GTK_WINDOW(app.window), width, height);
}

void Run(App& app, const Command& command) {
    switch (command.kind) {
        case Command::Kind::Geometry:
            Place(app, command.x, command.y, command.width, command.height);
            break;
        case Command::Kind::Show:
            app.hidden = false;
            gtk_widget_show_all(app.window);
            gtk_window_present(GTK_WINDOW(app.window));
            break;
        case Command::Kind::Hide:
            app.hidden = true;
            gtk_widget_hide(app.window);
            break;
        case Command::Kind::Load:
            webkit_web_view_load_uri(app.view, command.url.c_str());
            break;
        case Command::Kind::Quit:
            gtk_main_quit();
            break;
        case Command::Kind::Unknown:
            Say("error unknown command");
            break;
    }
}

gboolean OnInput(GIOChannel* channel, GIOCondition condition, gpointer data) {
    App& app = *static_cast<App*>(data);
    if (condition & G_IO_IN) {
        char buffer[4096];
        gsize read = 0;
        const GIOStatus status = g_io_channel_read_chars(channel, buffer, sizeof buffer, &read, nullptr);
        if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
            gtk_main_quit();
            return FALSE;
        }
        g_string_append_len(app.input, buffer, static_cast<gssize>(read));
        for (;;) {
            const char* newline = static_cast<const char*>(std::memchr(app.input->str, '\n', app.input->len));
            if (!newline) break;
            const std::string line(app.input->str, static_cast<std::size_t>(newline - app.input->str));
            g_string_erase(app.input, 0, newline - app.input->str + 1);
            Run(app, groundbreaker_webview::ParseCommand(line));
        }
        // A game never sends lines this long; drop them instead of growing.
        if (app.input->len > 16384) g_string_truncate(app.input, 0);
        return TRUE;
    }
    gtk_main_quit();
    return FALSE;
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    const char* uri = webkit_web_view_get_uri(view);
    Say("loaded " + OneLine(uri ? uri : ""));
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
    Say("error " + OneLine(std::string(uri ? uri : "") + " " + (error ? error->message : "")));
    return FALSE;
}

gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        // A reply the view cannot show would be a download: refused.
        if (!webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
            Say("error refused a download");
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        return FALSE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const std::string uri = webkit_uri_request_get_uri(request) ? webkit_uri_request_get_uri(request) : "";
    const bool frame = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
                       !webkit_navigation_action_is_user_gesture(action) && uri.rfind("about:", 0) == 0;
    if (!IsWebPageUrl(uri) && !frame) {
        Say("error refused " + OneLine(uri));
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // A link meant for a new window opens here instead: there is one page at a time.
        webkit_policy_decision_ignore(decision);
        webkit_web_view_load_uri(view, uri.c_str());
        return TRUE;
    }
    return FALSE;
}

void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    gchar* text = jsc_value_to_string(value);
    Say("message " + OneLine(text ? text : ""));
    g_free(text);
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer) {
    // Only the game closes the web view (its close button); a window manager's close request
    // hides it until then.
    Say("error closed by the desktop");
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    std::string geometry;
    std::string url;
    bool urlOnStdin = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--geometry" && i + 1 < argc) {
            geometry = argv[++i];
        } else if (arg == "--url-on-stdin") {
            urlOnStdin = true;
        } else if (arg == "--" && i + 1 < argc) {
            url = argv[++i];
        } else {
            std::fprintf(stderr, "usage: groundbreaker-webview --geometry X,Y,W,H (-- URL | --url-on-stdin)\n");
            return 2;
        }
    }
    const std::optional<Command> place = groundbreaker_webview::ParseGeometry(geometry);
    if (!place || (url.empty() && !urlOnStdin)) {
        std::fprintf(stderr, "usage: groundbreaker-webview --geometry X,Y,W,H (-- URL | --url-on-stdin)\n");
        return 2;
    }
    if (!url.empty() && !IsWebPageUrl(url)) {
        Say("error refused " + OneLine(url));
        return 2;
    }
    if (!gtk_init_check(&argc, &argv)) {
        Say("error no display for the web view");
        return 3;
    }

    App app;
    app.input = g_string_new(nullptr);
    app.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(app.window), "Groundbreaker web view");
    gtk_window_set_decorated(GTK_WINDOW(app.window), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(app.window), TRUE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(app.window), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(app.window), GDK_WINDOW_TYPE_HINT_UTILITY);
    gtk_window_set_default_size(GTK_WINDOW(app.window), place->width, place->height);
    Place(app, place->x, place->y, place->width, place->height);
    g_signal_connect(app.window, "delete-event", G_CALLBACK(OnDelete), nullptr);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    g_signal_connect(content, "script-message-received::groundbreaker", G_CALLBACK(OnScriptMessage), nullptr);
    webkit_user_content_manager_register_script_message_handler(content, "groundbreaker");
    app.view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content));
    WebKitSettings* settings = webkit_web_view_get_settings(app.view);
    // The view draws in software: it must work on any desktop, a virtual display included.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    GdkRGBA opaque{1.0, 1.0, 1.0, 1.0};
    webkit_web_view_set_background_color(app.view, &opaque);
    g_signal_connect(app.view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
    g_signal_connect(app.view, "load-failed", G_CALLBACK(OnLoadFailed), nullptr);
    g_signal_connect(app.view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
    gtk_container_add(GTK_CONTAINER(app.window), GTK_WIDGET(app.view));
    // Realised now so the page renders while the window is still hidden.
    gtk_widget_realize(app.window);

    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_channel_set_encoding(input, nullptr, nullptr);
    g_io_channel_set_flags(input, G_IO_FLAG_NONBLOCK, nullptr);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInput, &app);

    Say("ready");
    if (!url.empty()) webkit_web_view_load_uri(app.view, url.c_str());
    gtk_main();
    g_io_channel_unref(input);
    g_string_free(app.input, TRUE);
    return 0;
}
