#pragma once

#include <functional>

class QDialog;
class QWidget;

// The windows that the main window opens. Each is made by a factory that the area owning the
// window registers at start-up; the main window creates it when opened, shows it modally and
// destroys it when it closes.
enum class AnaFormWindow {
    CheckIn,
    CheckOut,
    NotificationWizard,
    Facilities,
    Users,
    Provinces,
    Districts,
    Countries,
    Backups,
    ReportTemplates,
    UsageHelp,
    About,
};

namespace WindowFactories {

using Factory = std::function<QDialog *(QWidget *parent)>;

void set(AnaFormWindow window, Factory factory);
Factory get(AnaFormWindow window);
void clear();

} // namespace WindowFactories
