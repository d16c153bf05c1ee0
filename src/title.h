#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

class QPushButton;

namespace Ui {
class Title;
}

// The frameless window's own title bar: logo, version, minimise, maximise/restore and
// close. It never acts on the window itself; it asks through windowChange (0 close,
// 1 minimise, 2 maximise, 3 restore) and titlePull (move by a delta).
class Title : public QWidget
{
    Q_OBJECT
public:
    explicit Title(QWidget *parent = nullptr);
    ~Title() override;

signals:
    void windowChange(int way);
    void titlePull(QPoint pos);
    void CommunicationWrite(QByteArray expected, QByteArray frame);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private slots:
    void on_pushButton_Min_clicked();
    void on_pushButton_Max_clicked();
    void on_pushButton_Close_clicked();

private:
    void setButtonIcon(QPushButton *button, const QPixmap &pixmap, QSize size);

    Ui::Title *ui;
    bool pressed = false;
    int lastX = 0;
    int lastY = 0;
    // The window state the bar last asked for: 3 normal or 2 maximised.
    int shownState = 3;
    QPixmap minPixmap;
    QPixmap maxPixmap;
    QPixmap closePixmap;
    QPixmap restorePixmap;
    QPixmap logoPixmap;
};
