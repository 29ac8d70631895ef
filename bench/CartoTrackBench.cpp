// Time to draw a 100 000-point GPS track on the map, one frame at a time, at a country, a city and
// a street zoom level. The naive polyline of every point is measured alongside as the reference.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "map/MapWidget.h"
#include "map/Track.h"
#include "map/TrackPainter.h"

using namespace tv::carto;

namespace {

constexpr int kPoints = 100000;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A drive sampled once a second: about 10 m between points, the heading wandering.
std::vector<LonLat> Drive() {
    std::mt19937 random(42);
    std::normal_distribution<double> turn(0.0, 0.08);
    std::vector<LonLat> points;
    points.reserve(kPoints);
    LonLat p{113.93, 22.55};
    double heading = 0.3;
    for (int i = 0; i < kPoints; ++i) {
        heading += turn(random);
        p.lon += 10.0 * std::sin(heading) / (111320.0 * std::cos(p.lat * std::numbers::pi / 180.0));
        p.lat += 10.0 * std::cos(heading) / 110540.0;
        points.push_back(p);
    }
    return points;
}

const std::vector<LonLat>& Points() {
    static const std::vector<LonLat> points = Drive();
    return points;
}

std::unique_ptr<Track> MakeTrack() {
    auto track = std::make_unique<Track>();
    for (const LonLat& p : Points()) {
        track->Push(p);
    }
    track->Commit();
    return track;
}

MapViewport ViewAt(int zoom) {
    MapViewport view;
    view.SetSize({kWidth, kHeight});
    view.SetZoom(zoom);
    view.SetCenter(Points()[kPoints / 2]);
    return view;
}

// Steady frames: the thinned line of the zoom level is at hand.
void BM_TrackFrame(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    auto track = MakeTrack();
    const MapViewport view = ViewAt(zoom);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    track->Thinned(zoom);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        image.fill(Qt::white);
        QPainter painter(&image);
        TrackPainter::Paint(painter, view, *track);
    }
    state.counters["kept_points"] = static_cast<double>(track->Thinned(zoom).size());
}

// The first frame after a zoom change: thinning all 100 000 points, then drawing.
void BM_TrackFirstFrame(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    const MapViewport view = ViewAt(zoom);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        state.PauseTiming();
        auto track = MakeTrack();
        state.ResumeTiming();
        image.fill(Qt::white);
        QPainter painter(&image);
        TrackPainter::Paint(painter, view, *track);
    }
}

// Reference: every point handed to the painter as one polyline, no thinning and no culling.
void BM_NaivePolyline(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    const MapViewport view = ViewAt(zoom);
    QPolygonF line;
    line.reserve(kPoints);
    for (const LonLat& p : Points()) {
        line << view.ToScreen(p);
    }
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QColor(0x1e, 0x5a, 0xd8), TrackPainter::kWidth));
        painter.drawPolyline(line);
    }
}

// A whole map frame as the widget paints it: background, track, vehicle and overlay.
void BM_MapWidgetFrame(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    MapWidget widget;
    widget.resize(kWidth, kHeight);
    widget.SetSource(nullptr);
    Track& track = widget.AddTrack(1);
    for (const LonLat& p : Points()) {
        track.Push(p);
    }
    track.Commit();
    widget.GetVehicle().Insert();
    widget.GetVehicle().Update(Points().back(), 2, QStringLiteral("36.0 km/h"),
                               QStringLiteral("<span class ='b'>Speed:</span>36.0 km/h"));
    widget.GetVehicle().Select();
    widget.SetCenter(Points()[kPoints / 2], zoom);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        widget.render(&image);
    }
}

const std::vector<int64_t> kZooms = {8, 12, 16};

}  // namespace

BENCHMARK(BM_TrackFrame)->ArgsProduct({kZooms})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackFirstFrame)->ArgsProduct({kZooms})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaivePolyline)->ArgsProduct({kZooms})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MapWidgetFrame)->ArgsProduct({kZooms})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
