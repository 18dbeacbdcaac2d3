// What an export costs next to what it starts from: the outline path the
// Draw command computes is the baseline every figure here is read against.

#include "Contour.h"
#include "DxfExport.h"
#include "PdfTemplate.h"
#include "SvgExport.h"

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
