#include "platform/ui/attention.h"

#include <QApplication>

#include "platform/ui/qt/widgets.h"

namespace ui {

namespace {

class RealAttention : public AttentionService {
public:
    void RequestAttention(Dialog& window) override
    {
        // Duration 0: until the window is activated.
        if (QWidget* widget = DialogWindow(window)) QApplication::alert(widget, 0);
    }
};

RealAttention realAttention;

}  // namespace

void RequestAttention(Dialog& window)
{
    service::Replaceable<AttentionService>::Current(realAttention).RequestAttention(window);
}

}  // namespace ui
