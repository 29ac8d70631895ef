/*
 * Checks the fixed text pieces a KML track is built from: a header that opens the document and
 * stops inside the coordinates element, a trailer that closes every element the header opened, and
 * one coordinate entry per position. A track is written as Header, then Coordinate for each
 * position, then Trailer. The header therefore ends on an unfinished, indented line, and the
 * trailer's leading CR LF is what ends that line of coordinates.
 */
#include "gpsfile/CKmlText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tv {
namespace {

// Splits on CR LF only, so a lone LF or CR stays inside a line. Text that ends in CR LF gives an
// empty last element: "a\r\nb" gives {"a","b"}, but "a\r\n" gives {"a",""}. Empty text gives one
// empty element.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));  // what follows the last CR LF
    return lines;
}

TEST(KmlText, HeaderIsTheFixedDocumentStart) {
    const std::string icon =
        "\t\t\t\t<href>http://maps.google.com/mapfiles/kml/pushpin/ylw-pushpin.png</href>";
    const std::string hotSpot =
        "\t\t\t<hotSpot x=\"20\" y=\"2\" xunits=\"pixels\" yunits=\"pixels\"/>";
    const std::string root =
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
        "xmlns:gx=\"http://www.google.com/kml/ext/2.2\" "
        "xmlns:kml=\"http://www.opengis.net/kml/2.2\" xmlns:atom=\"http://www.w3.org/2005/Atom\">";
    // The header has no closing CR LF, so its last element is just the four-tab indent that the
    // first coordinate is written after.
    const std::vector<std::string> expected = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        root,
        "<Document>",
        "\t<name>GPS</name>",
        "\t<open>1</open>",
        "\t<Style id=\"s_ylw-pushpin\">",
        "\t\t<IconStyle>",
        "\t\t\t<scale>1.1</scale>",
        "\t\t\t<Icon>",
        icon,
        "\t\t\t</Icon>",
        hotSpot,
        "\t\t</IconStyle>",
        "\t\t<LineStyle>",
        "\t\t\t<color>ff00ff00</color>",
        "\t\t\t<width>2</width>",
        "\t\t</LineStyle>",
        "\t</Style>",
        "\t<Style id=\"s_ylw-pushpin_hl\">",
        "\t\t<IconStyle>",
        "\t\t\t<scale>1.3</scale>",
        "\t\t\t<Icon>",
        icon,
        "\t\t\t</Icon>",
        hotSpot,
        "\t\t</IconStyle>",
        "\t\t<LineStyle>",
        "\t\t\t<color>ff00ff00</color>",
        "\t\t\t<width>2</width>\t\t</LineStyle>",
        "\t</Style>",
        "\t<StyleMap id=\"m_ylw-pushpin\">",
        "\t\t<Pair>",
        "\t\t\t<key>normal</key>",
        "\t\t\t<styleUrl>#s_ylw-pushpin</styleUrl>",
        "\t\t</Pair>",
        "\t\t<Pair>",
        "\t\t\t<key>highlight</key>",
        "\t\t\t<styleUrl>#s_ylw-pushpin_hl</styleUrl>",
        "\t\t</Pair>",
        "\t</StyleMap>",
        "\t<Placemark>",
        "\t\t<name>zdy</name>",
        "\t\t<styleUrl>#m_ylw-pushpin</styleUrl>",
        "\t\t<LineString>",
        "\t\t\t<tessellate>1</tessellate>",
        "\t\t\t<coordinates>",
        "\t\t\t\t",  // line 47: open, the coordinates follow
    };
    const std::vector<std::string> lines = SplitCrLf(CKmlText::Header());
    // Comparing sizes first reports a missing or extra line before any line-by-line mismatch; the
    // message counts lines from 1.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    }
    // UTF-8 as declared: no byte order mark, nothing outside ASCII.
    EXPECT_EQ(CKmlText::Header().front(), '<');
}

TEST(KmlText, TrailerClosesEveryElement) {
    // The leading CR LF ends the coordinate line left open by the header, and the text ends with
    // CR LF after </kml>.
    EXPECT_EQ(CKmlText::Trailer(),
              "\r\n\t\t\t</coordinates>\r\n\t\t</LineString>\r\n\t</Placemark>\r\n"
              "</Document>\r\n</kml>\r\n");
}

TEST(KmlText, CoordinateIsLongitudeLatitudeZero) {
    // Longitude comes before latitude, each with six decimals, then altitude 0 and a trailing
    // space that separates entries. Rounding: -0.1234567 becomes -0.123457 and 51.4777777 becomes
    // 51.477778.
    EXPECT_EQ(CKmlText::Coordinate(151.25, -33.5), "151.250000,-33.500000,0 ");
    EXPECT_EQ(CKmlText::Coordinate(-0.1234567, 51.4777777), "-0.123457,51.477778,0 ");
    EXPECT_EQ(CKmlText::Coordinate(0, 0), "0.000000,0.000000,0 ");
    // A position that is not a number has no place in a line string.
    EXPECT_EQ(CKmlText::Coordinate(std::nan(""), 1), "");
    EXPECT_EQ(CKmlText::Coordinate(1, std::numeric_limits<double>::infinity()), "");
}

}  // namespace
}  // namespace tv
