#pragma once

class QApplication;
class QWidget;

// The application's title, "Pelmora", its icon and its desktop entry's name, and the classic
// look every window is laid out for: Qt's Windows style and an 11-pixel sans face whose
// widths match the labels' places.
void SetUpApplication(QApplication &app);

// Places a top-level window at the centre of the desktop.
void CentreOnDesktop(QWidget *window);

// Makes a window about to open over the program's others stand above them under any window
// manager: it belongs to (is transient for) the active window, or the main window, and stays
// on top as that one does, since a manager keeps a window that stays on top above all others.
void PlaceOverOwner(QWidget *window);
