#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;

// The usage help: five numbered steps from setting the program up to the day's notification.
// Opened modally from the main window; holds no data.
class TFrm_Kullanim : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Kullanim(QWidget *parent = nullptr);

    QLabel *header() const { return m_header; }
    // The numbered lines, top to bottom: the number label and the text label of each.
    QList<QLabel *> numberLabels() const { return m_numbers; }
    QList<QLabel *> textLabels() const { return m_texts; }
    QPushButton *cxButton1() const { return m_closeButton; }

    void cxButton1Click();
    void FormKeyDown(QKeyEvent *event);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_header = nullptr;
    QList<QLabel *> m_numbers;
    QList<QLabel *> m_texts;
    QPushButton *m_closeButton = nullptr;
};
