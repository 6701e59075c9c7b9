#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Reads JSON text by its exact grammar (RFC 8259) and only then lets Qt build
// the document, because Qt's own parser is lenient: it takes raw control
// characters in texts, escapes such as "\q", numbers such as ".5" and "2.",
// and a leading byte order mark. Refused besides:
// - text that is not UTF-8, and whitespace other than space, tab, CR and LF;
// - anything after the value;
// - a "\u" escape of half a surrogate pair without its other half: it names
//   no character, and Qt would keep it as an unpaired UTF-16 unit that no
//   UTF-8 text can carry;
// - a whole number written without fraction or exponent that does not fit in
//   64 bits: Qt reads the ones just below -2^63 as the integer -2^63;
// - containers nested more than 512 deep;
// - a lone scalar, which a QJsonDocument cannot hold.
// Gives the document, or nothing with `problem` set to a one-line reason.
std::optional<QJsonDocument> parseStrictJson(const QByteArray& text, QString* problem = nullptr);

// The same for text that must hold one JSON object, such as every reply and
// stored value of the points service.
std::optional<QJsonObject> parseStrictJsonObject(const QByteArray& text, QString* problem = nullptr);

// One JSON value of any kind, a lone scalar too, by the same grammar.
std::optional<QJsonValue> parseStrictJsonValue(QByteArrayView text, QString* problem = nullptr);
