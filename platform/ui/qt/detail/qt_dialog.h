// A dialog's window over Qt Widgets: a QDialog with a widget for each control of the template.
#pragma once

#include <QPointer>

#include <vector>

#include "platform/ui/native_dialog.h"
#include "platform/ui/qt/detail/dialog_widget.h"

namespace ui::detail {

class QtDialog : public NativeDialog {
public:
    explicit QtDialog(Dialog& dialog) : NativeDialog(dialog) {}
    ~QtDialog() override;

    void Create(const Dialog* owner) override;
    void RunModal(const Dialog* owner) override;
    void End(int result, bool modal) override;
    void Destroy(int result, bool modal) override;
    bool Exists() const override { return !window.isNull(); }

    AnsiString WindowText() const override;
    PixelRect ClientRect() const override;
    BaseUnits Units() const override { return units; }
    bool IsActive() const override;
    void ShowIcon(bool big) override;
    std::optional<Menu> WindowMenu() override;
    void ShowWindowMenu(const Menu&) override {}  // Linux has none: a right click shows it as a popup
    void DefaultSystemCommand(int command) override;
    void Post(std::function<void()> call) override;

    std::size_t ControlCount() const override { return widgets.size(); }
    AnsiString Text(std::size_t index) const override;
    void SetText(std::size_t index, const AnsiString& text) override;
    void Enable(std::size_t index, bool enable) override;
    bool IsEnabled(std::size_t index) const override;
    void Show(std::size_t index, bool show) override;
    bool IsVisible(std::size_t index) const override;
    int Check(std::size_t index) const override;
    void SetCheck(std::size_t index, int state) override;
    PixelRect Rect(std::size_t index) const override;
    void SetAccessibleName(std::size_t index, const AnsiString& name) override;
    void SetTextColour(std::size_t index, std::optional<std::uint32_t> colour) override;
    int FocusedIndex() const override;
    bool TakesFocus(std::size_t index) const override;
    void Focus(std::size_t index) override;
    void InitialFocus(bool firstTabStop) override;

    // For the window's event handlers (dialog_widget.cpp).
    using NativeDialog::Dispatch;
    using NativeDialog::IndexOf;
    using NativeDialog::SetCursorOver;
    using NativeDialog::TheDialog;
    int IndexOfWidget(const QWidget* widget) const;  // the control that is or contains it, or -1
    int DefaultButton() const { return defaultButton_; }

    QPointer<DialogWidget> window;
    std::vector<QWidget*> widgets;  // owned by the window; template order

private:
    void Build(const Dialog* owner);
    // Qt pushes the focus on to the next widget when the focused one is disabled or hidden; the layer
    // moves it itself, before.
    void ReleaseFocus(std::size_t index);

    BaseUnits units;
    int defaultButton_ = kIdOk;
};

}  // namespace ui::detail
