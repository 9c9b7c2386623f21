// The picture list: rows of slot text, picture path and the picture's fit
// and dither, the slot-number rule, the header test of "添加图片", and the
// list file (*.kin) with the list table (*.txt) and the choices file
// (*.kin.json) written beside it.
//
// List file: two lines per row, in list order, each ended by CR LF: the slot
// text, then the path. List table: the line "图片位号        路径" CR LF, then
// per row a slot field of exactly 16 bytes (the slot text, spaces after it,
// cut after the 16th byte), the path, CR LF; the paths start at byte 16.
//
// Both are GBK: the table's columns are counted in bytes, and the lists the
// module's users make elsewhere are GBK. A text GBK cannot hold is refused,
// never written as '?'.
//
// Choices file: the fit and dither of the rows, beside the list under its
// name + ".json", so that the list and table stay as older readers know
// them. UTF-8 JSON: {"pictureChoices": 1, "rows": [{"path": P, "fit": F,
// "dither": D}, ...]}, one entry per row in list order, with the names of
// imaging's tables. A row takes the entry at its place when that names its
// path; every other row, and every row of a list without a readable choices
// file, takes the defaults for its file (defaultChoicesOf). It is written
// only when a row's choices differ from its defaults or one is there
// already, so a list of BMP rows as they always were saves as it always did.
#pragma once

#include "core/Problem.h"
#include "imaging/ImageOptions.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace app {

struct PictureRow {
    QString slotText;
    QString path;
    imaging::Fit fit = imaging::Fit::None;
    imaging::Dither dither = imaging::Dither::None;
    bool operator==(const PictureRow& o) const
    {
        return slotText == o.slotText && path == o.path && fit == o.fit && dither == o.dither;
    }
};

// The choices a picture starts with: none and none for a BMP file (converted
// as it always was), contain and diffusion for an image of any other kind.
// Told by the file's first bytes; by its name when it cannot be read (an old
// list names BMP files only).
struct PictureChoices {
    imaging::Fit fit = imaging::Fit::None;
    imaging::Dither dither = imaging::Dither::None;
    bool operator==(const PictureChoices& o) const { return fit == o.fit && dither == o.dither; }
};
PictureChoices defaultChoicesOf(const QString& path);
PictureRow withDefaultChoices(PictureRow row);

// The choices file beside a list file.
QString listChoicesPath(const QString& listPath);
struct ListChoice {
    QString path;
    PictureChoices choices;
    bool operator==(const ListChoice& o) const { return path == o.path && choices == o.choices; }
};
QByteArray encodeListChoices(const QVector<PictureRow>& rows);
// The entries of a choices file, in order; none for bytes that are no such
// file. An entry with a name it does not know is left out (its row takes its
// defaults), and so is every entry after it, whose place is then unknown.
// `damaged` tells whether anything was left out or the bytes are no choices
// file at all.
QVector<ListChoice> decodeListChoices(const QByteArray& bytes, bool* damaged = nullptr);
// Where a damaged choices file is kept when the list is saved over it.
QString damagedChoicesPath(const QString& choicesPath);
// The rows with the choices of `entries` where they match, defaults elsewhere.
QVector<PictureRow> withListChoices(QVector<PictureRow> rows, const QVector<ListChoice>& entries);

// The rows as the picture page holds them. The download workers read them
// from their own thread at the moment they reach them ("下载全部" reads row i
// when it comes to it, so rows deleted meanwhile change what is sent); an
// implementation must allow that (a lock, or a blocking call to the page's thread).
class PictureRowSource {
public:
    virtual ~PictureRowSource() = default;
    virtual int rowCount() const = 0;
    // The selection mark: the row last selected, or -1.
    virtual int selectedRow() const = 0;
    // An empty row when `index` is past the end.
    virtual PictureRow row(int index) const = 0;
    // The row read with its number, which stays with it while it is in the
    // list, wherever it moves, and is never given to another row (0: past
    // the end, or a source that numbers no rows). A download marks the rows
    // it sent by these.
    struct NumberedRow {
        PictureRow row;
        quint64 number = 0;
    };
    virtual NumberedRow numberedRow(int index) const { return {row(index), 0}; }
};

// Rows kept in memory behind a lock (panelctl's lists, tests).
class PictureRows : public PictureRowSource {
public:
    PictureRows() = default;
    explicit PictureRows(const QVector<PictureRow>& rows) : m_rows(rows) {}

    int rowCount() const override;
    int selectedRow() const override;
    PictureRow row(int index) const override;

    void setRows(const QVector<PictureRow>& rows);
    void append(const PictureRow& row);
    void removeAt(int index);
    void select(int index);
    QVector<PictureRow> rows() const;

private:
    mutable QMutex m_mutex;
    QVector<PictureRow> m_rows;
    int m_selected = -1;
};

// The slot number of a slot text: its leading decimal integer (leading white
// space and a sign allowed, reading stops at the first other character; no
// digits give 0). Far too large values saturate; callers refuse what does
// not fit the module's 16-bit field.
qint64 slotNumberOf(const QString& slotText);
constexpr qint64 kMaxSlot = 65535;

// "添加图片": which of the chosen files join the list (24-bit or 32-bit BMPs
// of the screen's size, and images of other kinds that a reader knows, of
// any size: they are fitted; in the order given) and every other one with
// the reason it was not added (another size or kind of file, unreadable).
struct RefusedPicture {
    QString path;
    QString reason;
};
struct ChosenPictures {
    QStringList accepted;
    QVector<RefusedPicture> notAdded;
};
ChosenPictures sortChosenPictures(const QStringList& files, int screenWidth, int screenHeight);
// "  有%d个文件未添加成功！  请添加分辨率为%d*%d的图片", then a line per file
// not added: its name and the reason.
QString notAddedText(const QVector<RefusedPicture>& notAdded, int screenWidth, int screenHeight);

// "添加图片": the file chooser's filter and the hint that titles it.
QString pictureChooserFilter();
QString addPicturesHint();

// "修改位号" and "删除选中" want a selected row: "没有文件被选中！" otherwise.
std::optional<core::Problem> rowProblem(int selectedRow);

// The two files "保存列表" writes for the chosen name P: P + ".kin" unless P
// ends in ".kin" (case-sensitive), P + ".txt" unless it ends in ".txt".
struct ListFilePaths {
    QString list;
    QString table;
};
ListFilePaths listFilePathsFor(const QString& chosen);

// The bytes of the list file and of the list table; an error when a text
// cannot be written (not in GBK, or a line break that would split a row).
struct EncodedList {
    QByteArray list;
    QByteArray table;
    QString error;
};
EncodedList encodePictureList(const QVector<PictureRow>& rows);

// Writes both files (and the choices file when wanted) through the one
// writer of output files (core/Files.h), so that no half-written list is
// ever left. Nothing is written when a text is refused or when one of the
// files cannot be written or names a picture of the rows. A choices file
// there already that is damaged is kept under damagedChoicesPath first, and
// `note` says so. False with the reason on failure.
bool savePictureList(const QString& chosen, const QVector<PictureRow>& rows, QString* error, QString* note = nullptr);

// A list file read back: odd lines are slot texts, even lines paths, taken
// unchanged (CR LF or LF end a line). DecodePictureList gives every row fit
// none and dither none; LoadPictureList gives the rows their choices (the
// choices file, else the defaults). A file with an odd number of lines
// leaves a last row with an empty path that `itemCount` does not count.
struct LoadedList {
    QVector<PictureRow> rows;
    int itemCount = 0;
    QString error;  // set when the file was refused; rows are then empty
    // Set when the choices file is there but damaged or cannot be read: the
    // rows have their defaults.
    QString warning;
};
LoadedList decodePictureList(const QByteArray& bytes);
LoadedList loadPictureList(const QString& path);

// The choosers' filters of "保存列表" and "加载列表", and the words of a
// loading that found no file (the chooser cancelled).
QString listSaveFilter();
QString listOpenFilter();
QString loadFailedText();

}  // namespace app
