// The dipole's geometry as the analysis models it, for a full-wave solver
// outside the program: each plate's outline as a polygon in metres in the
// mesh's own coordinates (the plates in z = 0, the gap centred on x = 0,
// the feed wire along x on y = 0), and the feed wire.
//
//   plate_outline D L gap layout     layout: wide | flared
//
// prints one line per item:
//   plate <tag> <n> x0 y0 x1 y1 ...   (counter-clockwise, metres)
//   feed x0 x1 y radius              (the feed wire across the gap)
//
//   plate_outline --analysis D L gap layout f1 f2 ...   (MHz)
//
// runs the analysis as tst_fullwave does (real nec2c) and prints
//   resonance <MHz> <R ohm>          (or "resonance none")
//   z <MHz> <R> <X>                  (one line per frequency)

#include "FullwaveAnalysis.h"
#include "Mesh.h"
#include "PlateOutline.h"
#include "PlatePolygon.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

using namespace electrical;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: plate_outline [--analysis] D_cm L_cm gap_cm wide|flared [f_MHz...]\n");
    return 2;
}

int analysis(int argc, char **argv, const DipoleShape &shape, const std::vector<double> &listed)
{
    QCoreApplication app(argc, argv);
    const fullwave::AnalysisFigures a = fullwave::analyse(shape, listed, 3, 1800000);
    if (!a.error.isEmpty()) {
        std::fprintf(stderr, "plate_outline: %s\n", qPrintable(a.error));
        return 1;
    }
    if (a.crossing)
        std::printf("resonance %.3f %.3f\n", a.resonanceMHz, a.resistanceAtResonance);
    else
        std::printf("resonance none\n");
    for (double f : listed) {
        const auto z = a.zAt(f);
        std::printf("z %g %.3f %.3f\n", f, z.real(), z.imag());
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool analyse = argc > 1 && std::string(argv[1]) == "--analysis";
    const int first = analyse ? 2 : 1;
    if (argc < first + 4 || (!analyse && argc != 5))
        return usage();
    const std::string layout = argv[first + 3];
    if (layout != "wide" && layout != "flared")
        return usage();
    const DipoleShape shape{std::atof(argv[first]), std::atof(argv[first + 1]), std::atof(argv[first + 2]),
                            layout == "wide" ? FeedLayout::WideEdges : FeedLayout::FlaredEnds};
    if (analyse) {
        std::vector<double> listed;
        for (int i = first + 4; i < argc; ++i)
            listed.push_back(std::atof(argv[i]));
        if (listed.empty())
            return usage();
        return analysis(argc, argv, shape, listed);
    }
    try {
        const PlateOutline plate = plateOutline(shape);
        // The grid's own feed wire, so that the feed here is the analysis's.
        const Mesh mesh = makeDipoleMesh(shape, meshSpacing(shape, 300e6), 0.5);
        for (int tag : {2, 3}) {
            const auto polygon = fullwave::platePolygon(shape, plate, tag == 3);
            std::printf("plate %d %zu", tag, polygon.size());
            for (const fullwave::Point2 &p : polygon)
                std::printf(" %.9g %.9g", p.x, p.y);
            std::printf("\n");
        }
        for (const Wire &w : mesh.wires)
            if (w.tag == mesh.feedTag)
                std::printf("feed %.9g %.9g %.9g %.9g\n", w.a.x, w.b.x, w.a.y, w.radius);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "plate_outline: %s\n", e.what());
        return 1;
    }
    return 0;
}
