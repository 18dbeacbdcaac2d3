// What an export costs next to what it starts from: the outline path the
// Draw command computes is the baseline every figure here is read against,
// and the plain thinning (PlainThinning.h) the one the thinning is.

#include "Contour.h"
#include "DxfExport.h"
#include "PdfTemplate.h"
#include "PlainThinning.h"
#include "SvgExport.h"
#include "Thinning.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

const ElementInputs DefaultElement{15, 30, 7.1L};

void BM_OutlinePath_Baseline(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(nevik::OutlinePath(15, 30).size());
}
BENCHMARK(BM_OutlinePath_Baseline)->Unit(benchmark::kMillisecond);

void BM_OutlinePath_Length(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(nevik::OutlinePath(15, double(state.range(0))).size());
}
BENCHMARK(BM_OutlinePath_Length)->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_FullContour(benchmark::State &state)
{
    std::size_t n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(n = nevik::FullContour(15, 30).size());
    state.counters["vertices"] = double(n);
}
BENCHMARK(BM_FullContour)->Unit(benchmark::kMillisecond);

void BM_ThinnedContour(benchmark::State &state)
{
    std::size_t n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(n = nevik::ThinnedContour(15, 30).size());
    state.counters["vertices"] = double(n);
}
BENCHMARK(BM_ThinnedContour)->Unit(benchmark::kMillisecond);

// Thinning at Length 30 (the default element) and 1000 cm, the plain way
// and the exports' way: the same vertices, counted to show it.
void BM_ThinnedContour_Plain(benchmark::State &state)
{
    std::size_t n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(n = plain::thinnedContour(15, double(state.range(0))).size());
    state.counters["vertices"] = double(n);
}
BENCHMARK(BM_ThinnedContour_Plain)->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ThinnedContour_Length(benchmark::State &state)
{
    std::size_t n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(n = nevik::ThinnedContour(15, double(state.range(0))).size());
    state.counters["vertices"] = double(n);
}
BENCHMARK(BM_ThinnedContour_Length)->Arg(30)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The way the contour was thinned before it was thinned on demand: every
// sample of the path computed, then the run thinned.
void BM_ThinnedContour_WholePath(benchmark::State &state)
{
    std::size_t n = 0;
    for (auto _ : state) {
        const nevik::Path path = nevik::OutlinePath(15, double(state.range(0)), nevik::MaxContourRunPoints);
        const std::vector<nevik::Point> &run = path.upperRun();
        benchmark::DoNotOptimize(
            n = nevik::ThinRun({run.data(), run.size(), run.front()}, nevik::ContourTolerance).size());
    }
    state.counters["run vertices"] = double(n);
}
BENCHMARK(BM_ThinnedContour_WholePath)->Arg(30)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The thinning alone, on one run of a path computed once: the plain
// Douglas-Peucker over it and the exports' own.
void BM_ThinOneRun_Plain(benchmark::State &state)
{
    const nevik::Path path = nevik::OutlinePath(15, double(state.range(0)));
    const std::vector<nevik::Point> &run = path.upperRun();
    for (auto _ : state)
        benchmark::DoNotOptimize(plain::simplify(run, nevik::ContourTolerance).size());
    state.counters["points"] = double(run.size());
}
BENCHMARK(BM_ThinOneRun_Plain)->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ThinOneRun(benchmark::State &state)
{
    const nevik::Path path = nevik::OutlinePath(15, double(state.range(0)));
    const std::vector<nevik::Point> &run = path.upperRun();
    for (auto _ : state)
        benchmark::DoNotOptimize(nevik::ThinRun({run.data(), run.size(), run.front()}, nevik::ContourTolerance).size());
    state.counters["points"] = double(run.size());
}
BENCHMARK(BM_ThinOneRun)->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);

// What an export now does before its dialog: the check that the element
// has an outline, against the thinning the dialog used to wait for.
void BM_CheckContour(benchmark::State &state)
{
    for (auto _ : state)
        nevik::CheckContour(15, double(state.range(0)));
}
BENCHMARK(BM_CheckContour)->Arg(30)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A whole export from the fields' numbers to the file's bytes, as the
// window makes it once the name is chosen; against the plain thinning.
template <bool Plain>
std::vector<nevik::Point> contourFor(const ElementInputs &in)
{
    if constexpr (Plain)
        return plain::thinnedContour(in.D, in.L);
    else
        return nevik::ThinnedContour(in.D, in.L);
}

template <bool Plain>
void BM_ExportSvg(benchmark::State &state)
{
    const ElementInputs in{15, nevik::Extended(state.range(0)), 7.1L};
    for (auto _ : state)
        benchmark::DoNotOptimize(outlineSvg(in, contourFor<Plain>(in)).size());
}
BENCHMARK(BM_ExportSvg<true>)->Name("BM_ExportSvg_Plain")->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportSvg<false>)->Name("BM_ExportSvg")->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);

template <bool Plain>
void BM_ExportDxf(benchmark::State &state)
{
    const ElementInputs in{15, nevik::Extended(state.range(0)), 7.1L};
    for (auto _ : state)
        benchmark::DoNotOptimize(outlineDxf(contourFor<Plain>(in)).size());
}
BENCHMARK(BM_ExportDxf<true>)->Name("BM_ExportDxf_Plain")->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportDxf<false>)->Name("BM_ExportDxf")->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);

template <bool Plain>
void BM_ExportPdf(benchmark::State &state)
{
    const ElementInputs in{15, nevik::Extended(state.range(0)), 7.1L};
    for (auto _ : state) {
        const TemplateContent content{in, contourFor<Plain>(in), QDate(2026, 12, 16)};
        benchmark::DoNotOptimize(templatePdf(content, QPageSize(QPageSize::A4)).size());
    }
}
BENCHMARK(BM_ExportPdf<true>)->Name("BM_ExportPdf_Plain")->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPdf<false>)->Name("BM_ExportPdf")->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);

// The writers alone, on the thinned contour.
void BM_Svg(benchmark::State &state)
{
    const auto contour = nevik::ThinnedContour(15, 30);
    for (auto _ : state)
        benchmark::DoNotOptimize(outlineSvg(DefaultElement, contour).size());
}
BENCHMARK(BM_Svg)->Unit(benchmark::kMillisecond);

void BM_Dxf(benchmark::State &state)
{
    const auto contour = nevik::ThinnedContour(15, 30);
    for (auto _ : state)
        benchmark::DoNotOptimize(outlineDxf(contour).size());
}
BENCHMARK(BM_Dxf)->Unit(benchmark::kMillisecond);

void BM_TemplatePdf(benchmark::State &state)
{
    const TemplateContent content{DefaultElement, nevik::ThinnedContour(15, 30), QDate(2026, 12, 16)};
    std::size_t bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = std::size_t(templatePdf(content, QPageSize(QPageSize::A4)).size()));
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_TemplatePdf)->Unit(benchmark::kMillisecond);

// The template drawn from the full contour instead: what thinning saves.
void BM_TemplatePdf_FullContour(benchmark::State &state)
{
    const TemplateContent content{DefaultElement, nevik::FullContour(15, 30), QDate(2026, 12, 16)};
    std::size_t bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = std::size_t(templatePdf(content, QPageSize(QPageSize::A4)).size()));
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_TemplatePdf_FullContour)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the PDF writer needs fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
