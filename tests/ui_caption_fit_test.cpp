// Every caption whole. The templates fix each control's size in dialog units of the face they were made
// in, and the face drawn here may be wider for some texts: in each of the three windows every static,
// button, check box and group box title must fit its control as the control draws it, in the font it
// draws it in, and show its whole text. CTest runs these tests under the run's locale and once more
// under another (Linux: LANG=C and LANG=ja_JP.UTF-8; Windows: code pages 932 and 1252), which
// KOBANTO_TEST_LOCALE then names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "app/about_dlg.h"
#include "app/kobanto_dlg.h"
#include "monitor/poll_item_status.h"
#include "monitor/realtime_status.h"
#include "monitor/status_window.h"
#include "platform/ui/detail/caption_fit.h"
#include "platform/ui/testing/dialog_driver.h"
#include "res/resource.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace driver = ui::testing;
using ::testing::IsEmpty;
using ::testing::StartsWith;

bool DrawsCaption(ui::ControlKind kind)
{
    using enum ui::ControlKind;
    return kind == StaticText || kind == PushButton || kind == DefaultPushButton || kind == AutoCheckBox ||
           kind == GroupBox;
}

std::string Named(const ui::ControlTemplate& control, std::size_t index)
{
    return control.id == ui::kNoId ? "#" + std::to_string(index) : std::to_string(control.id);
}

// One line for each caption of the window that is cut: wider than its room, on more lines than its
// control shows, or shortened.
std::vector<std::string> CutCaptions(const ui::Dialog& window)
{
    std::vector<std::string> cut;
    const std::span<const ui::ControlTemplate> controls = window.Template().controls;
    for (std::size_t index = 0; index < controls.size(); ++index) {
        const ui::ControlTemplate& control = controls[index];
        if (!DrawsCaption(control.kind)) continue;
        const driver::DrawnCaption drawn = driver::ShownCaptionAt(window, index);
        if (drawn.width <= drawn.room && drawn.lines <= drawn.lineRoom && drawn.text == control.text) continue;
        cut.push_back(Named(control, index) + " \"" + std::string(control.text) + "\" drawn \"" + drawn.text +
                      "\" at " + std::to_string(drawn.stretch) + " %: " + std::to_string(drawn.width) + " of " +
                      std::to_string(drawn.room) + " pixels, " + std::to_string(drawn.lines) + " of " +
                      std::to_string(drawn.lineRoom) + " lines");
    }
    return cut;
}

class CaptionFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.Create();
        about.Create();
        // No polls: the status window's thread ends at its first test of monitorRunning.
        monitorRunning = 0;
        status.Create();
    }
    void TearDown() override { WaitForEarlierPolling(); }

    CKobantoDlg main;
    CAboutDlg about;
    CRealtimeStatus status;
};

TEST_F(CaptionFitTest, RunsUnderTheLocaleItWasStartedFor)
{
    const char* expected = std::getenv("KOBANTO_TEST_LOCALE");
    if (!expected) GTEST_SKIP() << "the run's own locale";
#ifdef _WIN32
    EXPECT_EQ(std::to_string(GetACP()), expected);
#else
    EXPECT_THAT(std::setlocale(LC_CTYPE, nullptr), StartsWith(expected));
#endif
}

TEST_F(CaptionFitTest, EveryCaptionOfTheThreeWindowsIsWholeInItsControl)
{
    for (const ui::Dialog* window : {static_cast<const ui::Dialog*>(&main), static_cast<const ui::Dialog*>(&about),
                                     static_cast<const ui::Dialog*>(&status)}) {
        SCOPED_TRACE(testing::Message() << "template " << window->Template().id);
        EXPECT_THAT(CutCaptions(*window), IsEmpty());
    }
}

// The index of the control with this id in the window's template.
std::size_t IndexOf(const ui::Dialog& window, int id)
{
    const std::span<const ui::ControlTemplate> controls = window.Template().controls;
    std::size_t index = 0;
    while (index < controls.size() && controls[index].id != id) ++index;
    return index;
}

// A caption the program sets later is fitted as it is set: one too wide even at the narrowest is drawn
// shortened while the control keeps the whole text; the template's is whole again after it, and a
// shorter one that fits as it is is drawn in the dialog's own font.
TEST_F(CaptionFitTest, ACaptionSetLaterIsFittedAsItIsSet)
{
    const int label = res::main_dialog::kCreditLink;
    const std::size_t index = IndexOf(main, label);
    const std::string original(main.Template().controls[index].text);

    const std::string tooLong = original + " " + original + " " + original;
    main.SetControlText(label, Ansi(tooLong));
    driver::DrawnCaption drawn = driver::ShownCaptionAt(main, index);
    EXPECT_EQ(main.GetControlText(label), Ansi(tooLong));
    EXPECT_NE(drawn.text, tooLong);
    EXPECT_LE(drawn.width, drawn.room);
    EXPECT_LE(drawn.lines, drawn.lineRoom);

    for (const std::string& text : {original, std::string("Supported by")}) {
        SCOPED_TRACE(text);
        main.SetControlText(label, Ansi(text));
        drawn = driver::ShownCaptionAt(main, index);
        EXPECT_EQ(main.GetControlText(label), Ansi(text));
        EXPECT_EQ(drawn.text, text);
        EXPECT_LE(drawn.width, drawn.room);
        EXPECT_LE(drawn.lines, drawn.lineRoom);
    }
    EXPECT_EQ(drawn.stretch, 100);
}

// The rule itself, over a face whose extents are given: at each stretch, the text's width and lines.
struct RuleCase {
    const char* name;
    ui::detail::TextExtent room;
    std::function<ui::detail::TextExtent(int stretch)> measure;
    ui::detail::CaptionFit fit;
    std::vector<int> measured;  // the stretches measured, in order
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

// A face whose width follows the stretch: so many pixels at the full width.
std::function<ui::detail::TextExtent(int)> Proportional(int fullWidth)
{
    return [fullWidth](int stretch) { return ui::detail::TextExtent{fullWidth * stretch / 100, 1}; };
}

const RuleCase kRuleCases[] = {
    {"FitsAsItIs", {100, 1}, Proportional(100), {100, false}, {100}},
    {"TheWidestStretchThatFits", {90, 1}, Proportional(105), {85, false}, {100, 95, 90, 85}},
    {"NoneFitsAndTheNarrowestIsElided", {50, 1}, Proportional(100), {75, true}, {100, 95, 90, 85, 80, 75}},
    // A face without narrower widths, or a font engine that ignores the stretch: elided as it is.
    {"AFaceThatDoesNotNarrowIsElidedAtItsWidth",
     {50, 1},
     [](int) {
         return ui::detail::TextExtent{100, 1};
     },
     {100, true},
     {100, 95, 90, 85, 80, 75}},
    // Widths in whole pixels of average width: a stretch a little narrower may draw as the full one.
    {"AStepThatDrawsAsTheFullWidthGoesOn",
     {95, 1},
     [](int stretch) {
         return ui::detail::TextExtent{stretch >= 95 ? 100 : 90, 1};
     },
     {90, false},
     {100, 95, 90}},
    // A word-wrapped static that takes a second line, which its height does not show.
    {"OnTheLinesTheHeightShows",
     {100, 1},
     [](int stretch) {
         return ui::detail::TextExtent{100, stretch > 90 ? 2 : 1};
     },
     {90, false},
     {100, 95, 90}},
};

class CaptionFitRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CaptionFitRule, ChoosesTheStretch)
{
    const RuleCase& c = GetParam();
    std::vector<int> measured;
    const ui::detail::CaptionFit fit = ui::detail::FitCaption(c.room, [&](int stretch) {
        measured.push_back(stretch);
        return c.measure(stretch);
    });
    EXPECT_EQ(fit, c.fit);
    EXPECT_EQ(measured, c.measured);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptionFitRule, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
