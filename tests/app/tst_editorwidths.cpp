/*
 * Checks that each line editor writing or looking up a text column is as narrow as that column.
 * Its maxLength must equal the character length the database catalogue declares, or a smaller
 * width given for the field. For each window name, open() builds the window and returns the
 * editors it knows of as Girdi. The test compares their lengths, pastes and types past the end,
 * then calls unlisted(), so a typing editor missing from open()'s list fails the row. init makes
 * fresh containers, a settings file pointing at their database and scripted answers for every row;
 * cleanup tears them down again.
 */
#include "database.h"
#include "dataset.h"
#include "definitionlistmodel.h"
#include "definitionlistview.h"
#include "facilitycontainers.h"
#include "fieldeditors.h"
#include "inifile.h"
#include "kimlikformmodu.h"
#include "kimlikgrid.h"
#include "messages.h"
#include "oturum.h"
#include "recordeditor.h"
#include "settings.h"
#include "statement.h"
#include "tfrm_ayrilma.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"
#include "tfrm_firma_tanimlari.h"
#include "tfrm_giris.h"
#include "tfrm_gonderim.h"
#include "tfrm_il_tanim.h"
#include "tfrm_ilce_tanim.h"
#include "tfrm_kimlik.h"
#include "tfrm_kullanici.h"
#include "tfrm_ulke_tanimlari.h"
#include "tfrmanaform.h"
#include "transaction.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Character widths of a table's text columns, read from the database's own catalogue through
// a connection of the test's own.
QHash<QString, int> declaredWidths(const QString &path, const QString &table)
{
    // Reads the catalogue through a separate connection, not the program's data modules. Only
    // columns with a character length are returned, that is, text columns. The name is trimmed
    // because catalogue names are fixed-width and blank-padded.
    fb::Database db;
    db.setDatabaseName(path);
    db.open();
    QHash<QString, int> out;
    {
        fb::Transaction tr(&db);
        fb::Statement s(&db, &tr);
        s.setSql(u"SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH "
                 "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                 "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                 "WHERE RF.RDB$RELATION_NAME = :T AND F.RDB$CHARACTER_LENGTH IS NOT NULL"_s);
        s.setParam(0, table);
        for (const fb::Row &r : s.fetchAll())
            out.insert(r.value(0).toString(), r.value(1).toInt());
        // The read-only transaction is committed before the connection closes.
        tr.commit();
    }
    db.close();
    return out;
}

// One line editor of a window and the column what is typed into it goes to, or is looked up in.
struct Girdi
{
    // The table and column that the widths are looked up by.
    QString table;
    QString column;
    QLineEdit *edit = nullptr;
    int width = 0; // 0: the column's width
};

} // namespace

class TestEditorWidths : public QObject
{
    Q_OBJECT

    std::unique_ptr<FacilityContainers> m_c;
    std::unique_ptr<Messages::ScriptedAnswers> m_answers;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<QObject> m_owner;
    QTemporaryDir m_program;

    QString pathOf(const QString &table) const
    {
        // FIRMA_TANIM and KULLANICI are in the firma database; every other table is in the guest
        // database.
        return table == "FIRMA_TANIM"_L1 || table == "KULLANICI"_L1 ? m_c->db.firmaPath()
                                                                    : m_c->db.guestPath();
    }

    static void fromRecordEditor(QList<Girdi> &out, RecordEditor *editor, const QString &table,
                                 const QStringList &fields)
    {
        // qobject_cast yields null when the field's editor is no QLineEdit; the test then fails
        // naming table.column.
        for (const QString &f : fields)
            out.append({table, f, qobject_cast<QLineEdit *>(editor->editor(f))});
    }

    // The cell editors the grid opens on its first row, for every text column it lets edit.
    static void fromGrid(QList<Girdi> &out, DefinitionListView *grid, const QString &table,
                         const QHash<QString, int> &widths)
    {
        // The static_cast relies on every grid passed here having a DefinitionListModel.
        auto *model = static_cast<DefinitionListModel *>(grid->model());
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString field = model->field(c);
            // Skips columns without a declared character length, such as numbers and dates.
            if (!widths.contains(field))
                continue;
            const QModelIndex i = model->index(0, c);
            QStyleOptionViewItem option;
            // Asks the delegate for the editor of row 0 with a default style option. The editor is
            // parented to the viewport, whose parent is the view, and unlisted() skips it by that
            // grandparent.
            QWidget *editor =
                grid->itemDelegateForIndex(i)->createEditor(grid->viewport(), option, i);
            out.append({table, field, qobject_cast<QLineEdit *>(editor)});
        }
    }

    // Builds a window, shows it and lists its line editors with their columns.
    QList<Girdi> open(const QString &window)
    {
        QList<Girdi> out;
        if (window == "check-in"_L1) {
            // The global KimlikFormModu is set and the guest table opened before TFrm_Kimlik is
            // built.
            KimlikFormModu = 1;
            m_c->dm.Tbl_Kimlik->open();
            auto *w = new TFrm_Kimlik(&m_c->dm);
            m_window.reset(w);
            for (KimlikGrid *g : {w->genelBilgiler(), w->detayBilgileri()}) {
                for (const QString &f : g->fields()) {
                    // Only the text editors of both grids are listed; TCKIMLIKNO is held to 11
                    // instead of its column width.
                    if (auto *e = qobject_cast<TextFieldEditor *>(g->editor(f)))
                        out.append({u"KIMLIK"_s, f, e->lineEdit(),
                                    // the identity number has eleven digits
                                    f == "TCKIMLIKNO"_L1 ? 11 : 0});
                }
            }
        } else if (window == "check-out"_L1) {
            auto *w = new TFrm_Ayrilma(&m_c->dm);
            m_window.reset(w);
            out.append({u"KIMLIK"_s, u"ODANO"_s, w->odaNo()});
        } else if (window == "facilities"_L1) {
            auto *w = new TFrm_Firma_Tanimlari(&m_c->firma, m_program.path());
            m_window.reset(w);
            fromRecordEditor(out, w->editor(), u"FIRMA_TANIM"_s,
                             {u"FIRMA_KODU"_s, u"TAHSISKODU"_s, u"UNVANI"_s, u"EGMKLASORU"_s});
        } else if (window == "users"_L1) {
            auto *w = new TFrm_Kullanici(&m_c->firma);
            m_window.reset(w);
            fromRecordEditor(out, w->editor(), u"KULLANICI"_s, {u"KULLANICI_ADI"_s});
        } else if (window == "countries"_L1 || window == "provinces"_L1 ||
                   window == "districts"_L1) {
            ReferenceListWindow *w = nullptr;
            QString table;
            if (window == "countries"_L1) {
                w = new TFrm_Ulke_Tanimlari(&m_c->dm);
                table = u"ULKE"_s;
            } else if (window == "provinces"_L1) {
                w = new TFrm_Il_Tanim(&m_c->dm);
                table = u"IL_TANIM"_s;
            } else {
                w = new TFrm_Ilce_Tanim(&m_c->dm);
                table = u"ILCE_TANIM"_s;
            }
            m_window.reset(w);
            w->show();
            fromGrid(out, w->grid(), table, declaredWidths(pathOf(table), table));
        } else if (window == "notification wizard"_L1) {
            auto *w = new TFrm_Gonderim(&m_c->firma, &m_c->dm);
            m_window.reset(w);
            out.append({u"FIRMA_TANIM"_s, u"TAHSISKODU"_s, w->tesisKoduEditor()});
            out.append({u"FIRMA_TANIM"_s, u"EGMKLASORU"_s, w->klasorEditor()});
        } else if (window == "login"_L1) {
            m_owner = std::make_unique<QObject>();
            auto *w = new TFrm_Giris(m_program.path(), nullptr, m_owner.get());
            m_window.reset(w);
            w->show();
            out.append({u"FIRMA_TANIM"_s, u"FIRMA_KODU"_s, w->firmaKodu()->lineEdit()});
            out.append({u"KULLANICI"_s, u"KULLANICI_ADI"_s, w->kullaniciAdi()});
        }
        m_window->show();
        return out;
    }

    // Line editors of the window that take typing but are none of the listed ones: dates,
    // times and the drop-down lookups excepted.
    QStringList unlisted(const QList<Girdi> &listed) const
    {
        QStringList out;
        // Skips editors that cannot be typed into normally: read-only ones, password or hidden
        // echo, masked input, parts of spin boxes such as date and time edits, and lookup
        // drop-downs.
        for (QLineEdit *e : m_window->findChildren<QLineEdit *>()) {
            if (e->isReadOnly() || e->echoMode() != QLineEdit::Normal || !e->inputMask().isEmpty())
                continue;
            if (qobject_cast<QAbstractSpinBox *>(e->parentWidget()) ||
                qobject_cast<LookupFieldEditor *>(e->parentWidget()))
                continue;
            // The filter row of a list narrows what is shown; it writes no column. A cell
            // editor a grid opened is one of the cells listed.
            if (e->parentWidget()->inherits("FilterHeader") ||
                qobject_cast<QAbstractItemView *>(e->parentWidget()->parentWidget()))
                continue;
            const bool known = std::any_of(listed.cbegin(), listed.cend(),
                                           [e](const Girdi &g) { return g.edit == e; });
            if (!known)
                out << e->objectName() + u'@' + e->parentWidget()->metaObject()->className();
        }
        return out;
    }

private slots:
    void init()
    {
        Oturum::clear();
        m_c = std::make_unique<FacilityContainers>();
        QVERIFY(m_c->isValid());
        QDir(m_program.path()).mkpath(u"Ayarlar"_s);
        IniFile ini(Settings::dbAyarPath(m_program.path()));
        ini.setValue(Settings::kDbSection, Settings::kDbFolderKey, m_c->db.folder());
        QVERIFY(ini.save());
        // The guest table shows only rows with durumu '0'.
        m_c->dm.Tbl_Kimlik->setSelectSql(u"Select * from Kimlik where durumu='0'"_s);
        m_answers = std::make_unique<Messages::ScriptedAnswers>();
    }
    void cleanup()
    {
        // The login window's main window is deleted explicitly, before the login window itself is
        // destroyed.
        if (auto *login = qobject_cast<TFrm_Giris *>(m_window.get()))
            delete login->mainWindow();
        // The window goes first, then its owner, the answers and the containers it used.
        m_window.reset();
        m_owner.reset();
        m_answers.reset();
        m_c.reset();
    }

    void editorsTakeNoMoreThanTheirColumn_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *w : {"check-in", "check-out", "facilities", "users", "countries",
                              "provinces", "districts", "notification wizard", "login"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void editorsTakeNoMoreThanTheirColumn()
    {
        QFETCH(QString, window);
        const QList<Girdi> girdiler = open(window);
        QVERIFY(!girdiler.isEmpty());
        QHash<QString, QHash<QString, int>> widths;
        for (const Girdi &g : girdiler) {
            const QString what = g.table + u'.' + g.column;
            QVERIFY2(g.edit, qPrintable(what));
            if (!widths.contains(g.table))
                widths.insert(g.table, declaredWidths(pathOf(g.table), g.table));
            // value() gives 0 for a column the catalogue does not list, and the next check catches
            // that.
            const int column = widths[g.table].value(g.column);
            QVERIFY2(column > 0, qPrintable(what));
            const int expected = g.width > 0 ? g.width : column;
            // A width given for a field may only be narrower than the column, never wider.
            QVERIFY2(expected <= column, qPrintable(what));
            QVERIFY2(
                g.edit->maxLength() == expected,
                qPrintable(
                    u"%1: %2 instead of %3"_s.arg(what).arg(g.edit->maxLength()).arg(expected)));
            // Typing or pasting past the end is cut at the width.
            const QString overlong = QString(expected, u'Ş') + u"ĞÜ&<\"'李"_s;
            g.edit->setText(overlong);
            QCOMPARE(g.edit->text(), overlong.left(expected));
            // Typing is tried only where the editor takes it. For width 11, 14 x's are typed and
            // 11 must remain.
            if (g.edit->isEnabled() && !g.edit->isReadOnly()) {
                g.edit->clear();
                QTest::keyClicks(g.edit, QString(expected + 3, u'x'));
                QVERIFY2(g.edit->text() == QString(expected, u'x'), qPrintable(what));
                g.edit->clear();
            }
        }
        // Any editor found but not listed fails the row by name.
        QCOMPARE(unlisted(girdiler), QStringList());
    }
};

QTEST_MAIN(TestEditorWidths)
#include "tst_editorwidths.moc"
