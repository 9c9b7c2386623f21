// Acting on the graphics page as a user does, in short steps that a test's
// data table can hold:
//   "x1Edit=160"         types 160 into that edit
//   "rectModeBox:2"     picks item 2 of that list
//   "addRectButton"      clicks that button or radio button
#pragma once

#include "ui/pages/graphics/GraphicsPage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

namespace testing {

template <class T = QWidget>
T* control(ui::GraphicsPage* page, const QString& name)
{
    T* w = page->findChild<T*>(name);
    if (!w)
        qFatal("no control named %s on the graphics page", qPrintable(name));
    return w;
}

inline void perform(ui::GraphicsPage* page, const QStringList& steps)
{
    for (const QString& step : steps) {
        if (step.contains(QLatin1Char('='))) {
            control<QLineEdit>(page, step.section(QLatin1Char('='), 0, 0))->setText(step.section(QLatin1Char('='), 1));
        } else if (step.contains(QLatin1Char(':'))) {
            control<QComboBox>(page, step.section(QLatin1Char(':'), 0, 0))
                ->setCurrentIndex(step.section(QLatin1Char(':'), 1).toInt());
        } else {
            control<QAbstractButton>(page, step)->click();
        }
    }
}

}  // namespace testing
