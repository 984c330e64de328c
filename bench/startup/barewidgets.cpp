// The yardstick for the calculator's start-up: a bare Qt Widgets program showing the same kinds of
// widgets as its main window (two line edits, two 20-entry combo boxes, labels and buttons).
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QDialog window;
    window.setWindowTitle(QStringLiteral("Bare widgets"));
    window.setFixedSize(423, 340);

    auto *source = new QLineEdit(QStringLiteral("0"), &window);
    source->setGeometry(8, 34, 113, 22);
    auto *destination = new QLineEdit(QStringLiteral("0"), &window);
    destination->setGeometry(8, 98, 113, 22);
    destination->setReadOnly(true);
    for (int row = 0; row < 2; ++row) {
        auto *label = new QLabel(QStringLiteral("Wartość i jednostka:"), &window);
        label->setGeometry(8, 11 + 64 * row, 169, 17);
        auto *units = new QComboBox(&window);
        units->setGeometry(127, 34 + 64 * row, 286, 22);
        for (int i = 1; i <= 20; ++i)
            units->addItem(QStringLiteral("jednostka %1 (j%1)").arg(i));
        units->setCurrentIndex(row);
    }
    auto *relation = new QLabel(QStringLiteral("1 j1 = 1 j2"), &window);
    relation->setGeometry(8, 141, 405, 17);
    const char *const captions[] = {"Zamień", "OBLICZ", "Drukarka...", "Podgląd...", "Drukuj...", "?...", "Zamknij"};
    int x = 8;
    for (const char *caption : captions) {
        auto *button = new QPushButton(QString::fromUtf8(caption), &window);
        button->setGeometry(x, 280, 55, 26);
        x += 58;
    }
    QObject::connect(&window, &QDialog::finished, &application, &QCoreApplication::quit);
    window.show();
    return application.exec();
}
