#pragma once

#include "printerdevice.h"

class QPrinter;
class QString;

// The process-wide current printer: high resolution, full-page (its device width and height are the
// whole sheet), set to the system's default printer, or to the print-to-PDF printer (A4) where the
// system has none. Created on first use, never destroyed.
QPrinter &Printer();

// True when the current printer writes a PDF file (the program then asks for the file name).
bool PrinterIsPdf();

// The whole sheet in device pixels and the resolution of printer;
// raises EPrinter when the printer cannot answer (invalid, zero resolution or size).
TDeviceCaps PrinterDeviceCaps(const QPrinter &printer);

// Once a job on a system printer has ended: why the print service did not take it (stopped, the queue
// not accepting jobs or gone), as a message for the user; empty when it took the job, and for the PDF
// printer. The toolkit hands the job over as it ends and keeps quiet about the answer.
QString PrintJobDeliveryError(const QPrinter &printer);

// Creates the current printer and installs it as the document code's PrinterDevice().
void InstallCurrentPrinter();
