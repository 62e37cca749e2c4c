// Dialog template 102, the main window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dialog_template.h"

namespace res {

// Label 1014 names the download address, which is a setting, so the template is made at start-up
// from that address and keeps its own copy of the label.
class MainDialogTemplate {
public:
    explicit MainDialogTemplate(std::string_view downloadPageUrlUtf8);
    MainDialogTemplate(const MainDialogTemplate&) = delete;
    MainDialogTemplate& operator=(const MainDialogTemplate&) = delete;

    const ui::DialogTemplate& Get() const { return template_; }

private:
    std::string downloadLabel_;
    std::vector<ui::ControlTemplate> controls_;
    ui::DialogTemplate template_;
};

}  // namespace res
