/*
 * Answers a font's vertical metrics by asking Pango once per distinct font and thread, then
 * serving later calls from a cache. The three public getters share that one lookup.
 */
#include "platform/graphics/Font.h"

#include "platform/graphics/TextLayout.h"

#include <pango/pango.h>

#include <map>
#include <tuple>
#include <utility>

namespace platform {

namespace {

struct Metrics {
    double ascender = 0;
    double descender = 0;
    double lineHeight = 0;
};

// Metrics per font, cached per thread like the Pango context they come from.
const Metrics& metricsOf(const Font& font)
{
    thread_local std::map<std::tuple<std::string, double, bool>, Metrics> cache;
    // The key holds every field of Font; a new field that affects metrics must be added here, or
    // different fonts would share an entry.
    const auto key = std::make_tuple(font.family(), font.pointSize(), font.isBold());
    if (auto it = cache.find(key); it != cache.end())
        return it->second;

    PangoFontDescription* desc = TextLayout::describe(font);
    PangoFontMetrics* metrics = pango_context_get_metrics(TextLayout::context(), desc, nullptr);
    Metrics m;
    m.ascender = static_cast<double>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    m.descender = static_cast<double>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
    const int height = pango_font_metrics_get_height(metrics);
    // Pango reports 0 when the line height is unknown; ascent plus descent then stands in.
    m.lineHeight = height > 0 ? static_cast<double>(height) / PANGO_SCALE : m.ascender + m.descender;
    pango_font_metrics_unref(metrics);
    pango_font_description_free(desc);
    // Map entries don't move on later inserts, so the returned reference stays valid while the
    // thread lives.
    return cache.emplace(key, m).first->second;
}

}

Font::Font(std::string family, double pointSize, bool bold)
    : m_family(std::move(family))
    , m_pointSize(pointSize)
    , m_bold(bold)
{
}

double Font::ascender() const { return metricsOf(*this).ascender; }
double Font::descender() const { return metricsOf(*this).descender; }
double Font::lineHeight() const { return metricsOf(*this).lineHeight; }

}
