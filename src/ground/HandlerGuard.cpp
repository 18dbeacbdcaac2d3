#include "HandlerGuard.h"

#include "FaultReport.h"
#include "MemoryReserve.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <exception>

QString HandlerGuard::errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void HandlerGuard::guarded(const std::function<void()> &handler)
{
    std::exception_ptr fault;
    try {
        handler();
    } catch (...) {
        fault = std::current_exception();
    }
    MemoryReserve &reserve = faultReserve();
    if (fault) {
        // Whatever ran out of memory, the box gets the reserve; where even
        // then there is no room for it, or the box itself fails, the text
        // still reaches standard error.
        reserve.release();
        bool shown = false;
        if (errorBoxFits()) {
            try {
                showErrorBox(errorBoxText(faultText(fault)));
                shown = true;
            } catch (...) {
            }
        }
        if (!shown)
            writeFaultToStandardError(fault);
    }
    reserve.retake();
}

void HandlerGuard::showErrorBox(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text, QMessageBox::Ok, m_window);
    box.exec();
}
