#pragma once
// Whether a text is an emptied recent-files list, read as XML (not compared byte by
// byte): well-formed, its root element `xbel` with a version, and no `bookmark` element
// anywhere. For the tests that link Qt; header only.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QXmlStreamReader>
#include <string>

namespace testsupport {

inline ::testing::AssertionResult isEmptyXbel(const std::string& text) {
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    int elements = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (++elements == 1 && (xml.name() != QLatin1String("xbel") || xml.attributes().value("version").isEmpty()))
            return ::testing::AssertionFailure() << "the root is " << xml.name().toString().toStdString();
        if (xml.name() == QLatin1String("bookmark")) return ::testing::AssertionFailure() << "a bookmark is left";
    }
    if (xml.hasError()) return ::testing::AssertionFailure() << xml.errorString().toStdString();
    if (elements == 0) return ::testing::AssertionFailure() << "no element";
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
