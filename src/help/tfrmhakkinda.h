#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTableWidget;

// The about window: the product's name and version and the maker's contact data, without a
// title bar, centred on the main window.
class TFRMHAKKINDA : public QDialog
{
    Q_OBJECT
public:
    explicit TFRMHAKKINDA(QWidget *parent = nullptr);

    QLabel *picture() const { return m_picture; }
    // Label and value rows, read-only.
    QTableWidget *rows() const { return m_rows; }
    QPushButton *cxButton1() const { return m_okButton; }

    void cxButton1Click();
    void FormKeyDown(QKeyEvent *event);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_picture = nullptr;
    QTableWidget *m_rows = nullptr;
    QPushButton *m_okButton = nullptr;
};
