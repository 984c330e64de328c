#pragma once

// Types a source value into the main window and presses Enter, as a user converts.
#include "tclv290zelvano25_vu.h"
#include "ui_tclv290zelvano25_vu.h"
#include "ui_unitsconverterframe.h"
#include "unitsconverterframe.h"

#include <QLineEdit>
#include <QTest>

inline void TypeValueAndEnter(TCLV290ZELVANO25_VU &window, const QString &text)
{
    QLineEdit *source = window.controls()->UnitsConverterFrame->controls()->ESrcValue;
    source->setFocus();
    source->selectAll();
    QTest::keyClicks(source, text);
    QTest::keyClick(source, Qt::Key_Return);
}
