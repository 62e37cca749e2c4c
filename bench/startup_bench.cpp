// Start-up of the main window: the time from nothing to a shown, initialised window with its eleven
// list columns, and the heap it holds, against the same window written directly in Qt (the same
// widgets with the same texts, places and font, without templates, message map or code page
// conversions). A bare empty dialog of the same size is reported too, as the floor.
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QTableWidget>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/kobanto_dlg.h"
#include "bench/gui_environment.h"
#include "bench/plain_dialog.h"
#include "platform/ui/qt/detail/controls.h"
#include "platform/ui/qt/detail/dialog_font.h"
#include "platform/ui/qt/detail/qt_caption_fit.h"
#include "platform/ui/qt/widgets.h"

namespace {

const bench::PlainLayout& MainWindowLayout()
{
    static const bench::PlainLayout layout = [] {
        CKobantoDlg dlg;
        dlg.Create();
        return bench::LayoutOf(dlg);
    }();
    return layout;
}

const char* const kColumnTitles[] = {"商品名", "現在価格",         "即落価格", "取引状態", "入札件数", "消費税",
                                     "送料",   "クレジットカード", "開始時間", "終了時間", "出品者名"};
const int kColumnWidths[] = {260, 60, 60, 55, 55, 50, 50, 50, 120, 120, 100};

// The result list as plain Qt sets up a table of these columns.
void SetUpPlainList(QTableWidget& list)
{
    list.setColumnCount(11);
    QStringList titles;
    for (const char* title : kColumnTitles) titles << QString::fromUtf8(title);
    list.setHorizontalHeaderLabels(titles);
    for (int i = 0; i < 11; ++i) list.setColumnWidth(i, kColumnWidths[i]);
    list.setShowGrid(true);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.verticalHeader()->hide();
}

std::unique_ptr<QDialog> PlainMainWindow()
{
    auto window =
        bench::PlainDialog(MainWindowLayout(), Qt::Window, [](const ui::ControlTemplate& control, QWidget& widget) {
            if (auto* list = qobject_cast<QTableWidget*>(&widget)) SetUpPlainList(*list);
            if (control.id >= 1021 && control.id <= 1029) widget.setEnabled(false);
        });
    window->setWindowTitle(QString::fromUtf8("コバント  1.00"));
    window->setWindowIcon(QIcon(":/res/kobanto.ico"));
    return window;
}

std::unique_ptr<QDialog> EmptyDialog()
{
    auto window = std::make_unique<QDialog>(nullptr, Qt::Window);
    window->resize(MainWindowLayout().size);
    return window;
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// Times the making and showing of a window; its destruction is outside the clock. The heap counter is
// what the shown window holds.
template <class Make, class Destroy>
void MeasureStartUp(benchmark::State& state, Make make, Destroy destroy)
{
    destroy(make());  // caches of fonts, styles and icons filled before the clock starts
    double heapBytes = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        auto window = make();
        QApplication::processEvents();
        heapBytes += static_cast<double>(HeapInUse()) - static_cast<double>(before);
        state.PauseTiming();
        destroy(std::move(window));
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["heap_bytes"] = benchmark::Counter(heapBytes, benchmark::Counter::kAvgIterations);
}

void BM_MainWindow(benchmark::State& state)
{
    MeasureStartUp(
        state,
        [] {
            auto dlg = std::make_unique<CKobantoDlg>();
            dlg->Create();
            return dlg;
        },
        [](std::unique_ptr<CKobantoDlg> dlg) { dlg->DestroyWindow(); });
}
BENCHMARK(BM_MainWindow)->Unit(benchmark::kMillisecond)->ComputeStatistics(kMinimum, RepetitionMinimum);

void BM_PlainQtWindowBaseline(benchmark::State& state)
{
    MeasureStartUp(
        state,
        [] {
            auto window = PlainMainWindow();
            window->show();
            return window;
        },
        [](std::unique_ptr<QDialog>) {});
}
BENCHMARK(BM_PlainQtWindowBaseline)->Unit(benchmark::kMillisecond)->ComputeStatistics(kMinimum, RepetitionMinimum);

void BM_EmptyDialogFloor(benchmark::State& state)
{
    MeasureStartUp(
        state,
        [] {
            auto window = EmptyDialog();
            window->show();
            return window;
        },
        [](std::unique_ptr<QDialog>) {});
}
BENCHMARK(BM_EmptyDialogFloor)->Unit(benchmark::kMillisecond)->ComputeStatistics(kMinimum, RepetitionMinimum);

// Steps of the main window's start-up, each on its own, for what the layer adds to the plain window:
// the dialog faces (the application's and the template's, with the template's base units), and the
// controls made from the template beside the plain widgets of the same kinds (neither shown).
const ui::DialogTemplate& MainTemplate()
{
    static const CKobantoDlg dlg;
    return dlg.Template();
}

void BM_StepDialogFaces(benchmark::State& state)
{
    const ui::DialogTemplate& dialogTemplate = MainTemplate();
    for (auto _ : state) {
        ui::detail::UseDialogFaceForApplication();
        benchmark::DoNotOptimize(ui::detail::DialogFont(dialogTemplate.fontFace, dialogTemplate.pointSize));
        benchmark::DoNotOptimize(ui::detail::DialogBaseUnits(dialogTemplate.fontFace, dialogTemplate.pointSize));
    }
}

template <class Make>
void MeasureControls(benchmark::State& state, Make make)
{
    const bench::PlainLayout& layout = MainWindowLayout();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<QDialog>(nullptr, Qt::Window);
        window->setFont(layout.font);
        state.ResumeTiming();
        for (const auto& [control, place] : layout.controls) make(*control, window.get())->setGeometry(place);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

void BM_StepTemplateControls(benchmark::State& state)
{
    const ui::detail::Notify notify = [](ui::Message&) {};
    MeasureControls(state, [&](const ui::ControlTemplate& control, QWidget* parent) {
        return ui::detail::CreateControl(control, parent, notify);
    });
}

void BM_StepPlainControls(benchmark::State& state) { MeasureControls(state, bench::PlainControl); }

// Every caption of the built window fitted again, as the window's start-up fits each once.
void BM_StepCaptionFits(benchmark::State& state)
{
    CKobantoDlg dlg;
    dlg.Create();
    std::vector<QWidget*> captioned;
    for (const ui::ControlTemplate& control : dlg.Template().controls) {
        if (ui::detail::HasCaption(control.kind)) captioned.push_back(ui::ControlWidget(dlg, control.id));
    }
    for (auto _ : state) {
        for (QWidget* widget : captioned) ui::detail::FitCaption(widget);
    }
}

BENCHMARK(BM_StepDialogFaces)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_StepTemplateControls)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_StepPlainControls)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_StepCaptionFits)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);

}  // namespace

std::unique_ptr<bench::Environment> bench::Prepare(int& argc, char** argv)
{
    return std::make_unique<GuiEnvironment>(argc, argv);
}

// The main window against the plain Qt window; most of either heap is the window's backing store,
// which the empty window of the same size holds as well.
void bench::PrintRatios(const RatioReporter& reporter)
{
    reporter.PrintRatio("BM_MainWindow", "BM_PlainQtWindowBaseline", " (target: at most 1.1x)");
    reporter.PrintRatio("BM_MainWindow", "BM_PlainQtWindowBaseline", " (target: at most 1.5x)", "heap_bytes");
    reporter.PrintThreadCpuTime("BM_MainWindow");
    reporter.PrintThreadCpuTime("BM_PlainQtWindowBaseline");
    const auto window = reporter.Figure("BM_MainWindow", "heap_bytes");
    const auto plain = reporter.Figure("BM_PlainQtWindowBaseline", "heap_bytes");
    const auto floor = reporter.Figure("BM_EmptyDialogFloor", "heap_bytes");
    if (window && plain && floor) {
        std::printf("beyond the empty window of the same size: heap %.2fx\n", (*window - *floor) / (*plain - *floor));
    }
    const auto mainWindow = reporter.Minimum("BM_MainWindow");
    const auto plainWindow = reporter.Minimum("BM_PlainQtWindowBaseline");
    const auto faces = reporter.Minimum("BM_StepDialogFaces");
    const auto controls = reporter.Minimum("BM_StepTemplateControls");
    const auto plainControls = reporter.Minimum("BM_StepPlainControls");
    const auto captions = reporter.Minimum("BM_StepCaptionFits");
    if (mainWindow && plainWindow && faces && controls && plainControls && captions) {
        const double beyond = *mainWindow - *plainWindow;
        const double templateControls = *controls - *plainControls;
        std::printf(
            "the main window beyond the plain one by step (minima): %.0f us, of which the dialog faces %.0f us, "
            "the controls from the template beyond plain widgets %.0f us, the captions fitted %.0f us, the "
            "rest %.0f us\n",
            beyond * 1e6, *faces * 1e6, templateControls * 1e6, *captions * 1e6,
            (beyond - *faces - templateControls - *captions) * 1e6);
    }
}
