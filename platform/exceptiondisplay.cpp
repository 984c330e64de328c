/*
 * Puts escaped exceptions in an error box with only an OK button, its message prepared by
 * ExceptionMessage, then ExceptionDisplayText.
 */
#include "exceptiondisplay.h"

#include "exception.h"
#include "messageboxes.h"

void ShowException(const std::exception &error)
{
    MsgBox(ExceptionDisplayText(ExceptionMessage(error)), Messageboxes::MsgBoxOk | Messageboxes::MsgBoxIconError);
}

void ShowUnknownException()
{
    MsgBox(QString(), Messageboxes::MsgBoxOk | Messageboxes::MsgBoxIconError);
}
