/*
 * Builds the KML track text from constant line tables. Header is the document up to an open
 * coordinates element, Coordinate gives one triple, and Trailer closes that element and the
 * document. Header and Trailer are built once, on their first call, into function-local statics,
 * whose initialisation C++ makes thread-safe. The header ends on an indented line with no line
 * end, so every coordinate lands on that one line and the trailer's leading CR LF ends it.
 */
#include "gpsfile/CKmlText.h"

#include <cmath>
#include <string_view>

#include "common/FixedNumber.h"

namespace tv {

namespace {

// Indentation by tabs, then the text; every line ends with CR LF.
struct Line {
    // Number of tab characters written before text.
    int tabs;
    std::string_view text;
};

// Both styles share their icon and line parts; only the scale differs.
constexpr std::string_view kIconHref =
    "<href>http://maps.google.com/mapfiles/kml/pushpin/ylw-pushpin.png</href>";

// Two styles, normal and highlight, joined by a style map that the single placemark uses. The last
// entry opens the coordinates element that Trailer closes.
constexpr Line kHeader[] = {
    {0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
    {0,
     "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\" "
     "xmlns:kml=\"http://www.opengis.net/kml/2.2\" xmlns:atom=\"http://www.w3.org/2005/Atom\">"},
    {0, "<Document>"},
    {1, "<name>GPS</name>"},
    {1, "<open>1</open>"},
    {1, "<Style id=\"s_ylw-pushpin\">"},
    {2, "<IconStyle>"},
    {3, "<scale>1.1</scale>"},
    {3, "<Icon>"},
    {4, kIconHref},
    {3, "</Icon>"},
    {3, "<hotSpot x=\"20\" y=\"2\" xunits=\"pixels\" yunits=\"pixels\"/>"},
    {2, "</IconStyle>"},
    {2, "<LineStyle>"},
    {3, "<color>ff00ff00</color>"},
    {3, "<width>2</width>"},
    {2, "</LineStyle>"},
    {1, "</Style>"},
    {1, "<Style id=\"s_ylw-pushpin_hl\">"},
    {2, "<IconStyle>"},
    {3, "<scale>1.3</scale>"},
    {3, "<Icon>"},
    {4, kIconHref},
    {3, "</Icon>"},
    {3, "<hotSpot x=\"20\" y=\"2\" xunits=\"pixels\" yunits=\"pixels\"/>"},
    {2, "</IconStyle>"},
    {2, "<LineStyle>"},
    {3, "<color>ff00ff00</color>"},
    {3, "<width>2</width>\t\t</LineStyle>"},
    {1, "</Style>"},
    {1, "<StyleMap id=\"m_ylw-pushpin\">"},
    {2, "<Pair>"},
    {3, "<key>normal</key>"},
    {3, "<styleUrl>#s_ylw-pushpin</styleUrl>"},
    {2, "</Pair>"},
    {2, "<Pair>"},
    {3, "<key>highlight</key>"},
    {3, "<styleUrl>#s_ylw-pushpin_hl</styleUrl>"},
    {2, "</Pair>"},
    {1, "</StyleMap>"},
    {1, "<Placemark>"},
    {2, "<name>zdy</name>"},
    {2, "<styleUrl>#m_ylw-pushpin</styleUrl>"},
    {2, "<LineString>"},
    {3, "<tessellate>1</tessellate>"},
    {3, "<coordinates>"},
};

// Closes, innermost first, the elements the header left open.
constexpr Line kTrailer[] = {
    {3, "</coordinates>"}, {2, "</LineString>"}, {1, "</Placemark>"},
    {0, "</Document>"},    {0, "</kml>"},
};

// N is deduced from the array, so both tables are walked in full without a stored count.
template <size_t N>
void AppendLines(std::string& out, const Line (&lines)[N]) {
    for (const Line& line : lines) {
        out.append(static_cast<size_t>(line.tabs), '\t');
        out += line.text;
        out += "\r\n";
    }
}

}  // namespace

const std::string& CKmlText::Header() {
    static const std::string text = [] {
        std::string out;
        AppendLines(out, kHeader);
        // The coordinates follow on the indented line that the header leaves open.
        out += "\t\t\t\t";
        return out;
    }();
    return text;
}

std::string CKmlText::Coordinate(double longitude, double latitude) {
    if (!std::isfinite(longitude) || !std::isfinite(latitude)) {
        // An empty result writes nothing, so a position that is not a number leaves no broken
        // triple in the line.
        return std::string();
    }
    // Example: longitude 12.5 and latitude 41.25 give "12.500000,41.250000,0 ". The 0 is the
    // altitude, and the trailing space separates one triple from the next.
    return FixedNumber(longitude, 6) + "," + FixedNumber(latitude, 6) + ",0 ";
}

const std::string& CKmlText::Trailer() {
    static const std::string text = [] {
        std::string out = "\r\n";
        AppendLines(out, kTrailer);
        return out;
    }();
    return text;
}

}  // namespace tv
