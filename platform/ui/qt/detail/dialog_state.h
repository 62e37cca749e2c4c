// What a Dialog holds while its window exists.
#pragma once

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ui/detail/hand_off_target.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt/detail/dialog_widget.h"

namespace ui {

struct Dialog::State {
    struct Control {
        const ControlTemplate* control;
        QWidget* widget;               // owned by the window
        std::optional<Cursor> cursor;  // set by the last SetCursor handling
    };

    const Control* Find(int id) const
    {
        if (!window) return nullptr;
        for (const Control& entry : controls) {
            if (entry.control->id == id) return &entry;
        }
        return nullptr;
    }
    Control* Find(int id) { return const_cast<Control*>(std::as_const(*this).Find(id)); }
    Control* FindWidget(const QWidget* widget);  // the control that is or contains the widget

    std::size_t IndexOf(const Control& entry) const { return static_cast<std::size_t>(&entry - controls.data()); }

    QPointer<detail::DialogWidget> window;
    std::vector<Control> controls;  // template order
    BaseUnits units;
    Dialog* owner = nullptr;
    bool open = false;
    int result = 0;
    int defaultButton = kIdOk;
    std::optional<Menu> systemMenu;
    std::optional<Cursor> windowCursor;
    Icon bigIcon;
    Icon smallIcon;
    std::shared_ptr<detail::HandOffTarget> handOff = std::make_shared<detail::HandOffTarget>();
    std::vector<std::function<void()>> pendingPosts;  // posted before the window existed
};

}  // namespace ui
