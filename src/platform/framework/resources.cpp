/*
 * Turns numbered entries of the JSON files under ":/res" into strings and plain structs, and loads
 * PNG artwork by number. A JSON lookup goes through Resource, which takes the parsed file from
 * ResourceFile's cache and picks the member named by the number; the loaders then convert it field
 * by field. The loaders that return BOOL check the value's shape first, so FALSE leaves the
 * caller's output untouched and TRUE replaces its old contents. Bitmaps and icons do not pass
 * through the cache.
 */
#include "platform/framework/resources.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>

namespace {

// One parsed resource file, kept for the program's lifetime.
const QJsonObject& ResourceFile(const QString& name) {
    // Map nodes stay where they are when others are added, so a returned reference outlives later
    // lookups of other files.
    static std::map<QString, QJsonObject> cache;
    auto found = cache.find(name);
    if (found != cache.end()) return found->second;
    QJsonObject object;
    QFile file(QStringLiteral(":/res/") + name);
    // A file that cannot be opened or parsed leaves the object empty; that result is cached too,
    // so it is not tried again.
    if (file.open(QIODevice::ReadOnly)) object = QJsonDocument::fromJson(file.readAll()).object();
    return cache.emplace(name, object).first->second;
}

// An absent number gives an undefined value, which converts to an empty string and is neither
// array nor object, so callers need no separate test for it.
QJsonValue Resource(const char* file, UINT id) {
    return ResourceFile(QString::fromLatin1(file)).value(QString::number(id));
}

// A missing or non-numeric value gives 0. toInteger also accepts numbers above 2147483647, where
// toInt would fall back to its default.
UINT ToId(const QJsonValue& value) { return static_cast<UINT>(value.toInteger(0)); }

MenuResourceItem ToMenuItem(const QJsonObject& object) {
    MenuResourceItem item;
    item.separator = object.value(QStringLiteral("separator")).toBool(false);
    item.text = object.value(QStringLiteral("text")).toString();
    item.id = ToId(object.value(QStringLiteral("id")));
    // Nested "items" are converted by recursion, which ends at an entry without any, since a
    // missing array reads as empty.
    for (const QJsonValue& child : object.value(QStringLiteral("items")).toArray())
        item.items.push_back(ToMenuItem(child.toObject()));
    return item;
}

}  // namespace

QString LoadResourceString(UINT id) { return Resource("strings.json", id).toString(); }

QString ResourceStringField(UINT id, int index) {
    // Empty fields are kept, so positions stay fixed: of "Open a file\nOpen", index 1 gives "Open"
    // and index 2 an empty string.
    const QStringList fields = LoadResourceString(id).split(QLatin1Char('\n'));
    return index >= 0 && index < fields.size() ? fields[index] : QString();
}

QImage LoadResourceBitmap(UINT id) {
    return QImage(QStringLiteral(":/res/bitmaps/%1.png").arg(id));
}

void AddPixelArt(QIcon& icon, const QPixmap& art) {
    if (art.isNull()) return;
    icon.addPixmap(art);
    for (int ratio = 2; ratio <= 3; ++ratio) {
        // Fast transformation repeats pixels without blending: 16 by 15 artwork becomes 32 by 30,
        // then 48 by 45.
        QPixmap enlarged = art.scaled(art.size() * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // With its ratio set, the enlarged copy still counts as the artwork's original size in
        // layout.
        enlarged.setDevicePixelRatio(ratio);
        icon.addPixmap(enlarged);
    }
}

QIcon PixelArtIcon(const QPixmap& art) {
    QIcon icon;
    AddPixelArt(icon, art);
    return icon;
}

QIcon LoadResourceIcon(UINT id) {
    const QString path = QStringLiteral(":/res/icons/%1.png").arg(id);
    // An icon made from a path is not null even when no such file exists, so absence is tested
    // here to give callers a null icon.
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

BOOL LoadMenuResource(UINT id, std::vector<MenuResourceItem>& bar) {
    const QJsonValue menu = Resource("menus.json", id);
    if (!menu.isArray()) return FALSE;
    bar.clear();
    for (const QJsonValue& item : menu.toArray()) bar.push_back(ToMenuItem(item.toObject()));
    return TRUE;
}

BOOL LoadAcceleratorResource(UINT id, std::vector<AcceleratorResourceEntry>& entries) {
    const QJsonValue table = Resource("accelerators.json", id);
    if (!table.isArray()) return FALSE;
    entries.clear();
    for (const QJsonValue& value : table.toArray()) {
        const QJsonObject object = value.toObject();
        entries.push_back({object.value(QStringLiteral("key")).toString(), ToId(object.value(QStringLiteral("id")))});
    }
    return TRUE;
}

BOOL LoadToolBarResource(UINT id, ToolBarResource& toolbar) {
    const QJsonValue value = Resource("toolbars.json", id);
    if (!value.isObject()) return FALSE;
    const QJsonObject object = value.toObject();
    toolbar.bitmap = ToId(object.value(QStringLiteral("bitmap")));
    // The fallbacks match the struct's initial values and are written each time, so a struct used
    // before keeps no old size.
    toolbar.width = object.value(QStringLiteral("width")).toInt(16);
    toolbar.height = object.value(QStringLiteral("height")).toInt(15);
    toolbar.buttons.clear();
    for (const QJsonValue& button : object.value(QStringLiteral("buttons")).toArray())
        toolbar.buttons.push_back(ToId(button));
    return TRUE;
}

BOOL LoadDialogResource(UINT id, DialogResource& dialog) {
    const QJsonValue value = Resource("dialogs.json", id);
    if (!value.isObject()) return FALSE;
    const QJsonObject object = value.toObject();
    dialog.caption = object.value(QStringLiteral("caption")).toString();
    const QJsonArray size = object.value(QStringLiteral("size")).toArray();
    // Reading past the end of a JSON array gives an undefined value, so a missing or short "size"
    // yields 0 for the absent numbers.
    dialog.width = size.at(0).toInt();
    dialog.height = size.at(1).toInt();
    dialog.font = object.value(QStringLiteral("font")).toString();
    dialog.pointSize = object.value(QStringLiteral("pointSize")).toInt(8);
    dialog.controls.clear();
    for (const QJsonValue& entry : object.value(QStringLiteral("controls")).toArray()) {
        const QJsonObject control = entry.toObject();
        DialogResourceControl item;
        item.kind = control.value(QStringLiteral("kind")).toString();
        // Read with toInt, not ToId, because -1 has to remain distinct from a real number.
        item.id = control.value(QStringLiteral("id")).toInt(-1);
        item.text = control.value(QStringLiteral("text")).toString();
        const QJsonArray rect = control.value(QStringLiteral("rect")).toArray();
        item.x = rect.at(0).toInt();
        item.y = rect.at(1).toInt();
        item.width = rect.at(2).toInt();
        item.height = rect.at(3).toInt();
        item.group = control.value(QStringLiteral("group")).toBool(false);
        dialog.controls.push_back(item);
    }
    return TRUE;
}
