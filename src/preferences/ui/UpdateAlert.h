#pragma once

#include "preferences/AppUpdater.h"

#include <QCoreApplication>

class QMessageBox;
class QWidget;

namespace tivora {

// Tells the user what an update check found, in a message box of its own: a newer version with a button
// that opens its release page in the browser, "You're up to date.", or why the check failed.
class UpdateAlert {
    Q_DECLARE_TR_FUNCTIONS(tivora::UpdateAlert)

public:
    // Shows every result `updater` reports from now on, each in a new window deleted when closed.
    static void attach(AppUpdater& updater);

    // The message box for `result`, not shown yet; deleted when closed. Its "Open Release Page" button
    // opens the page (https only).
    static QMessageBox* create(const AppUpdater::Result& result, QWidget* parent = nullptr);
};

} // namespace tivora
