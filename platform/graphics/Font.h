#pragma once

#include <string>

namespace platform {

// A font: family, size in points and weight. A value; metrics come from Pango.
class Font {
public:
    static constexpr const char* kSystemFamily = "Noto Sans CJK SC";

    static Font systemFont(double pointSize) { return Font(kSystemFamily, pointSize, false); }
    static Font boldSystemFont(double pointSize) { return Font(kSystemFamily, pointSize, true); }

    Font() = default;
    Font(std::string family, double pointSize, bool bold = false);

    const std::string& family() const { return m_family; }
    double pointSize() const { return m_pointSize; }
    bool isBold() const { return m_bold; }
    Font withSize(double pointSize) const { return Font(m_family, pointSize, m_bold); }

    // Vertical metrics in points; lineHeight is the distance between baselines of adjacent lines.
    double ascender() const;
    double descender() const; // positive, below the baseline
    double lineHeight() const;

    friend bool operator==(const Font&, const Font&) = default;

private:
    std::string m_family = kSystemFamily;
    double m_pointSize = 17;
    bool m_bold = false;
};

}
