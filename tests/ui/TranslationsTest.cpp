/*
 * Loads the console's .qm files through uitest::loadTranslation and asks each translator directly
 * for its texts, so the translator that the test program installs has no part in the results. The
 * first test walks a fixed table of context and source pairs for three languages, and checks that
 * a text exists and that its script suits the language. That check cannot tell simplified from
 * traditional Chinese, so the second test compares those two files with each other. A text that a
 * window newly looks up is covered once its pair is added to the table.
 */
#include "UiTestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// QTranslator finds a text by context and source together, so a source used in two windows needs a
// row for each: BtnExit stands under both VkSimulationSimplyWindow and MainWindow.
struct Key
{
    const char* context;
    // UTF-8, as translate() expects; some sources are Chinese text themselves and not an
    // identifier.
    const char* source;
};

// Every translated text the console's windows look up, by context.
const Key kKeys[] = {
    {"QObject", "BtnOk"},
    {"VkCircleProgressForm", "Form"},
    {"VkCircleProgressForm", "BtnAutoOpen"},
    {"VkStateCircleForm", "Form"},
    {"VkSimulationSimplyWindow", "MainWindow"},
    {"VkSimulationSimplyWindow", "LabConfirm"},
    {"VkSimulationSimplyWindow", "MsgQuesExit"},
    {"VkSimulationSimplyWindow", "BtnExit"},
    {"VkSimulationSimplyWindow", "BtnCancel"},
    {"VkSimulationSimplyForm", "Form"},
    {"VkSimulationSimplyForm", "LabTolvoConsole"},
    {"VkSimulationSimplyForm", "BtnSoftware"},
    {"VkSimulationSimplyForm", "BtnDynamics"},
    {"VkSimulationSimplyForm", "BtnSimulation"},
    {"VkSimulationSimplyForm", "BtnFault"},
    {"VkSimulationSimplyForm", "LabStateSetting"},
    {"VkSimulationSimplyForm", "LabEngine"},
    {"VkSimulationSimplyForm", "LabRudder"},
    {"VkSimulationSimplyForm", "LabGps"},
    {"VkSimulationSimplyForm", "LabMotor"},
    {"VkSimulationSimplyForm", "LabMotorID"},
    {"VkSimulationSimplyForm", "LAB_ENGINE_SHUTDOWN"},
    {"VkSimulationSimplyForm", "LAB_ENGINE_NORMAL"},
    {"VkSimulationSimplyForm", "LAB_RUDDRE_UNNORMAL"},
    {"VkSimulationSimplyForm", "LAB_RUDDER_NORMAL"},
    {"VkSimulationSimplyForm", "LAB_GPS_SHUTDOWN"},
    {"VkSimulationSimplyForm", "LAB_GPS_NORMAL"},
    {"VkSimulationSimplyForm", "LAB_MOTOR_SHUTDOWN"},
    {"VkSimulationSimplyForm", "LAB_MOTOR_NORMAL"},
    {"VkSimulationSimplyForm", "LabEquipmentDisconnect"},
    {"VkSimulationSimplyForm", "LabRestartEquipmentAndReopen"},
    {"VkSimulationSimplyForm", "LabCommunicationDiscnnect"},
    {"VkSimulationSimplyForm", "LabOpenDynamicSoftButton"},
    {"VkSimulationSimplyForm", "LabClickF8InDynamicSoft"},
    {"VkSimulationSimplyForm", "LabClickReopenButton"},
    {"VkSimulationSimplyForm", "LabCommunicationUnsmooth"},
    {"VkSimulationSimplyForm", "LabReduceSimulationEffects"},
    {"VkSimulationSimplyForm", "LabEquipmentLost"},
    {"VkSimulationSimplyForm", "LabReconnectEquipment"},
    {"MainWindow", "MainWindow"},
    {"MainWindow", "StatusSearching"},
    {"MainWindow", "TipReconnected"},
    {"MainWindow", "LabTitle"},
    {"MainWindow", "自动连接"},
    {"MainWindow", "LabUdpTag"},
    {"MainWindow", "LabPortTag"},
    {"MainWindow", "LabGimbalUdpTag"},
    {"MainWindow", "LabGimbalPortTag"},
    {"MainWindow", "TextLabel"},
    {"MainWindow", "LabRemoteIp"},
    {"MainWindow", "LabRemotePort"},
    {"MainWindow", "LabLocolPort"},
    {"MainWindow", "LabRate"},
    {"MainWindow", "0"},
    {"MainWindow", "LabBaudRate"},
    {"MainWindow", "LabXplaneTrackerState"},
    {"MainWindow", "LabTrackerState"},
    {"MainWindow", "LabXplaneTrackerUdpTag"},
    {"MainWindow", "LabTrackerPortTag"},
    {"MainWindow", "XPlane"},
    {"MainWindow", "LabStateSetting"},
    {"MainWindow", "LabControlEngine"},
    {"MainWindow", "LabControlSurface"},
    {"MainWindow", "LabControlGps"},
    {"MainWindow", "LabControlMotor"},
    {"MainWindow", "LabMotorNum"},
    {"MainWindow", "LabVersion"},
    {"MainWindow", "LabCopyRight"},
    {"MainWindow", "StatusUnConnect"},
    {"MainWindow", "StatusStrong"},
    {"MainWindow", "StatusWeak"},
    {"MainWindow", "LAB_ENGINE_SHUTDOWN"},
    {"MainWindow", "LAB_ENGINE_NORMAL"},
    {"MainWindow", "LAB_RUDDRE_UNNORMAL"},
    {"MainWindow", "LAB_RUDDER_NORMAL"},
    {"MainWindow", "LAB_GPS_SHUTDOWN"},
    {"MainWindow", "LAB_GPS_NORMAL"},
    {"MainWindow", "LAB_MOTOR_SHUTDOWN"},
    {"MainWindow", "LAB_MOTOR_NORMAL"},
    {"MainWindow", "LabConfirm"},
    {"MainWindow", "MsgQuesExit"},
    {"MainWindow", "BtnExit"},
    {"MainWindow", "BtnCancel"},
    {"MainWindow", "警告"},
    {"MainWindow", "未检测到可用设备，请确保设备已上电，且已连接至电脑，然后尝试重新连接"},
    {"MainWindow", "MsgNoexeOpenFailTitle"},
    {"MainWindow", "MsgNoexeOpenFailedContent"},
    {"MainWindow", "MsgSelectXplanePath"},
};

// Matches a single Han character anywhere in a text, so one is enough for a text with Latin
// letters or digits around it to count as Chinese.
const QRegularExpression kHan(QStringLiteral("\\p{Han}"));

struct Language
{
    const char* code;
    // True if the texts must hold a Han character, false if they must hold none.
    bool chinese;
};

TEST(Translations, EveryKeyHasRealWordingInAllThreeFiles)
{
    const Language languages[] = {{"zh_CN", true}, {"zh_TW", true}, {"en_US", false}};
    for (const Language& language : languages) {
        QTranslator translator;
        // Fatal, because an empty translator would make each lookup below fail for the same
        // reason.
        ASSERT_TRUE(uitest::loadTranslation(translator, language.code)) << language.code;
        for (const Key& key : kKeys) {
            // A pair that the file lacks gives a null string here, not the source text, which is
            // what lets the emptiness check find it.
            const QString text = translator.translate(key.context, key.source);
            // Built before the checks so that a failure names language, context and source. The
            // source goes through fromUtf8 because Latin-1 would garble the Chinese ones.
            const QString where = QStringLiteral("%1 %2::%3")
                                      .arg(QLatin1String(language.code), QLatin1String(key.context),
                                           QString::fromUtf8(key.source));
            ASSERT_FALSE(text.isEmpty()) << where.toStdString();
            // These read the same in any language, so the script check would wrongly fail them for
            // Chinese: the source "0", a text that is exactly "GPS", and texts that begin with
            // "Tolvo". They still had to be non-empty above.
            const bool digitsOrName = QString::fromUtf8(key.source) == QLatin1String("0") ||
                                      text == QLatin1String("GPS") || text.startsWith(QLatin1String("Tolvo"));
            if (digitsOrName)
                continue;
            // Works both ways: a zh_TW text left in English fails as false against true, and an
            // en_US text left in Chinese fails as true against false. It is not fatal, so one run
            // lists all the wrong scripts up to the first missing text.
            EXPECT_EQ(text.contains(kHan), language.chinese)
                << where.toStdString() << " -> " << text.toStdString();
        }
    }
}

TEST(Translations, TraditionalChineseIsNotTheSimplifiedText)
{
    QTranslator simplified, traditional;
    ASSERT_TRUE(uitest::loadTranslation(simplified, "zh_CN"));
    ASSERT_TRUE(uitest::loadTranslation(traditional, "zh_TW"));
    // Exact wordings that differ in one character, 連 against 连, so they tell which file was really
    // loaded. Rewording this entry in either file means changing it here too.
    EXPECT_EQ(traditional.translate("MainWindow", "StatusUnConnect"), QStringLiteral("未連接"));
    EXPECT_EQ(simplified.translate("MainWindow", "StatusUnConnect"), QStringLiteral("未连接"));
    // Two missing texts would be equal null strings, so this fails for a missing pair as well as
    // for a copied one.
    EXPECT_NE(traditional.translate("MainWindow", "LabStateSetting"),
              simplified.translate("MainWindow", "LabStateSetting"));
}

}  // namespace
