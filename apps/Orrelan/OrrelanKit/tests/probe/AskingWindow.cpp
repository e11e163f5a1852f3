// A document window that asks before it closes: asked to close, it opens a "save?" dialog of its
// own (a transient window) and stays, as an editor with unsaved changes does. Its title is its first
// argument; it fills itself with the colour of its second (a name Qt knows).
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QPalette>
#include <QCloseEvent>
#include <QWidget>

namespace {

class Asking : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (asking_) return;
        asking_ = new QDialog(this);
        asking_->setWindowTitle("save?");
        asking_->resize(240, 120);
        asking_->show();
    }

private:
    QDialog* asking_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Asking window;
    window.setWindowTitle(argc > 1 ? argv[1] : "asking");
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(argc > 2 ? argv[2] : "white"));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.resize(400, 300);
    window.move(200, 200);
    window.show();
    return app.exec();
}
