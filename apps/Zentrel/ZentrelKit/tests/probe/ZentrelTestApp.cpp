// The tests' own app for the launch box, in one of its kinds (the first argument):
//   menu    a window with a File menu holding New Window and a Window menu holding Move Tab to New
//           Window, its accessibility on;
//   bare    a window without a menu bar;
//   keyed   a window whose menus are neither File, Edit nor Window, the first of them holding an
//           item bound to Ctrl+N that opens a new window;
//   latekey the same, with the Ctrl+N item in its second menu;
//   fixed   a window that refuses to be resized;
//   mover   a window that moves itself 0.3 s after it shows;
//   two     two windows at once;
//   frozen  a window, and 1.5 s later a main loop that stops answering anyone for a minute.
// "--new-window" after the kind opens one more window of that kind in a process of its own, as a
// desktop action would; any other arguments after the kind become its first window's title, joined
// by "|", so that a test can read what it was started with. Its windows' class is "com.quembly.livetests." and the kind capitalized, which
// the tests' desktop entries name as their StartupWMClass.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QWindow>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <string>

namespace {

QMainWindow* makeWindow(const QString& kind, int number) {
    auto* window = new QMainWindow;
    window->setWindowTitle(kind + " " + QString::number(number));
    window->setCentralWidget(new QLabel(kind));
    if (kind == "menu") {
        QMenu* file = window->menuBar()->addMenu("File");
        QAction* newWindow = file->addAction("New Window");
        newWindow->setShortcut(QKeySequence("Ctrl+N"));
        static int made = 1;
        QObject::connect(newWindow, &QAction::triggered, [kind] { makeWindow(kind, ++made)->show(); });
        QAction* moveTab = window->menuBar()->addMenu("Window")->addAction("Move Tab to New Window");
        QObject::connect(moveTab, &QAction::triggered, [kind] { makeWindow(kind, ++made)->show(); });
    }
    if (kind == "keyed" || kind == "latekey") {
        static int made = 1;
        QMenu* game = window->menuBar()->addMenu("Game");
        game->addAction("Scores");
        QMenu* holder = kind == "keyed" ? game : window->menuBar()->addMenu("Tools");
        QAction* another = holder->addAction("Another Board");
        another->setShortcut(QKeySequence("Ctrl+N"));
        QObject::connect(another, &QAction::triggered, [kind] { makeWindow(kind, ++made)->show(); });
    }
    if (kind == "fixed") window->setFixedSize(333, 222);
    else window->resize(420, 260);
    window->move(40 + 30 * number, 40 + 30 * number);
    if (kind == "mover") {
        // Counted from when the window is on the screen, not from when it is made: on a fast machine
        // the window could otherwise move before it even shows, and be placed only once.
        auto* shown = new QTimer(window);
        shown->setInterval(20);
        QObject::connect(shown, &QTimer::timeout, window, [window, shown] {
            if (!window->windowHandle() || !window->windowHandle()->isExposed()) return;
            shown->stop();
            QTimer::singleShot(300, window, [window] { window->move(window->x() + 150, window->y() + 90); });
        });
        shown->start();
    }
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    const QString kind = argc > 1 ? QString(argv[1]) : QString("menu");
    QString className = "com.quembly.livetests." + kind;
    className[22] = className[22].toUpper();
    QApplication::setApplicationName(className);
    QApplication app(argc, argv);
    const bool another = argc > 2 && std::string(argv[2]) == "--new-window";
    QMainWindow* first = makeWindow(kind, another ? 2 : 1);
    if (!another && argc > 2) {
        QStringList given;
        for (int i = 2; i < argc; ++i) given << QString::fromLocal8Bit(argv[i]);
        first->setWindowTitle(given.join('|'));
    }
    first->show();
    if (kind == "two") makeWindow(kind, 2)->show();
    if (kind == "frozen") QTimer::singleShot(1500, [] { std::this_thread::sleep_for(std::chrono::minutes(1)); });
    return app.exec();
}
