// The cold start's floor: what any program must do to show a first screen from the client's
// files, linking only what that work needs. Opens the parent's store, reads the configuration,
// the user defaults and the login archive, lays out and paints one line of Chinese text in the
// client's fonts through Pango, and writes the picture.
//   vaxiqo-cold-start-floor DATA_DIR SCREENS_DIR
#include <cairo.h>
#include <pango/pangocairo.h>
#include <plist/plist.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

bool openStore(const fs::path& data)
{
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open_v2((data / "Documents" / "10001.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return opened;
}

// Every property list and archive of the data folder, parsed.
bool readSettings(const fs::path& data)
{
    int read = 0;
    for (const auto& folder : {data / "Library" / "Caches", data / "Library" / "Preferences"}) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const auto extension = entry.path().extension();
            if (extension != ".plist" && extension != ".archive")
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            plist_t root = nullptr;
            plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
            if (root) {
                ++read;
                plist_free(root);
            }
        }
    }
    return read > 0;
}

// One line of the tab shell's text, laid out as the client lays out its texts (unhinted).
bool paint(const fs::path& picture)
{
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    auto* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    pango_layout_context_changed(layout);
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 17px");
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, "班级圈 通讯录 考勤 发现 我的", -1);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_move_to(cr, 20, 40);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, picture.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

}

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const fs::path data = argv[1];
    const fs::path screens = argv[2];
    std::error_code error;
    fs::create_directories(screens, error);
    if (!openStore(data) || !readSettings(data))
        return 1;
    return paint(screens / "floor.png") ? 0 : 1;
}
