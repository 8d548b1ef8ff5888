#pragma once
// The sheet's font: one family with regular, medium and semibold weights, loaded from the files
// the set-up installs so that a sheet looks the same on every machine.

#include <QFont>
#include <QString>

namespace tessarine::sheet {

enum class SheetWeight { Regular, Medium, Semibold };

// The loaded family; the application's default family (and a warning in the log) when the font
// files are missing.
QString sheet_font_family();

// A font of `size` points (at the 72 dots per inch every sheet device uses).
QFont sheet_font(double size, SheetWeight weight);

}  // namespace tessarine::sheet
