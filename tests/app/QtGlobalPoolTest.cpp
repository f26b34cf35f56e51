#include "platform/QtGlobalPool.h"

#include "support/ThreadStartFailure.h"

#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace tivora {
namespace {

using namespace std::chrono_literals;

// Once the program has kept Qt's pool threads, painting and image work that Qt spreads over that pool
// ends also when no thread can start any more (here, long after the threads would have expired). A
// watchdog started before ends the process if the painting waits for a thread that never comes.
TEST(QtGlobalPoolTest, LargePaintsEndWhenNoThreadCanStartAnyMore) {
    std::promise<void> ended;
    const std::jthread watchdog([ended = ended.get_future()] {
        if (ended.wait_for(30s) == std::future_status::timeout) {
            std::fputs("the painting waited for a thread of Qt's pool that never started\n", stderr);
            std::_Exit(1);
        }
    });
    ASSERT_TRUE(QtGlobalPool::keepThreads());
    {
        const test::ThreadStartFailure noThreads;
        QImage image(1600, 1200, QImage::Format_ARGB32_Premultiplied);
        for (int round = 0; round < 3; ++round) {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillRect(image.rect(), QColor(20, 40, 60));
            painter.setBrush(QColor(200, 100, 50, 128));
            painter.drawEllipse(QRectF(image.rect()));
            painter.end();
            const QImage scaled = image.scaled(1200, 900, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_EQ(scaled.convertToFormat(QImage::Format_RGB888).size(), QSize(1200, 900));
        }
    }
    ended.set_value();
}

} // namespace
} // namespace tivora
