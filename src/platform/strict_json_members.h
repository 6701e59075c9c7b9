#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One member of a JSON object, read on its own.
struct StrictJsonMember {
    // The member as written, from its name's opening quote to the end of
    // its value, so that a writer can carry it along unchanged.
    QByteArray text;
    std::optional<QString> name;     // absent when the name cannot be read
    std::optional<QJsonValue> value; // absent when the name or the value cannot be read
    QString problem;                 // why not, when either is absent
};

// Reads the JSON object `text` member by member, for stored objects whose
// members are independent records: a fault inside one member's name or value
// (an invalid escape, a number beyond 64 bits, a control character, bad
// UTF-8, deep nesting) spoils that member alone, and every name and value is
// read by the exact grammar of parseStrictJsonValue.
//
// The object's frame must be whole: its braces, each name's quotes and
// colon, and the commas between members, found by skipping every text by its
// quotes and escapes and every nested value by its brackets. When it is not,
// or the text holds something else than one object, gives nothing with
// `problem` set to a one-line reason. Members come in their written order,
// repeated names included.
std::optional<QList<StrictJsonMember>> readStrictJsonMembers(const QByteArray& text, QString* problem = nullptr);
