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

    // The keyboard focus across a command (command_focus.cpp): the control focused when the outermost
    // command began has it again when that command ends, or its heir when it ended disabled or hidden.
    void BeginCommand();
    void EndCommand();
    // Before the control is disabled or hidden: Qt would push the focus on to the next widget, so the
    // layer moves it itself, to where the command's end gives it or to the control's heir.
    void ReleaseFocus(const Control& entry);
    QWidget* FocusHeir(const Control& from) const;  // null where no control can take the focus

    QPointer<detail::DialogWidget> window;
    std::vector<Control> controls;  // template order
    MessageMap messageMap;
    BaseUnits units;
    Dialog* owner = nullptr;
    bool open = false;
    int commandsRefused = 0;  // live RefusedCommands scopes
    int result = 0;
    int defaultButton = kIdOk;
    std::optional<Menu> systemMenu;
    std::optional<Cursor> windowCursor;
    Icon bigIcon;
    Icon smallIcon;
    std::shared_ptr<detail::HandOffTarget> handOff = std::make_shared<detail::HandOffTarget>();
    std::vector<std::function<void()>> pendingPosts;  // posted before the window existed
    int commandDepth = 0;
    QPointer<QWidget> focusHome;  // focused when the outermost command began
};

}  // namespace ui
