// The report pipe: what its writer sends is taken whole once it has ended,
// and only from the process that was started.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <thread>

#include "platform/reportpipe.h"

namespace {

// Sends on a thread of its own and waits for it, as a writer that has ended.
bool SendAndEnd(const std::string& token, const std::string& text) {
  bool sent = false;
  std::thread writer([&] { sent = SendReport(token, text); });
  writer.join();
  return sent;
}

TEST(ReportPipe, WhatTheWriterSentIsTakenWhole) {
  TReportPipe pipe;
  ASSERT_EQ(pipe.Error(), "");
  ASSERT_TRUE(IsReportToken(pipe.Token())) << pipe.Token();
  // More than one read's worth, less than the pipe holds.
  std::string text;
  for (int i = 0; text.size() < 10000; ++i) text += "line " + std::to_string(i) + "\n";
  ASSERT_TRUE(SendAndEnd(pipe.Token(), text));
  const auto taken = pipe.Take(GetCurrentProcessId(), 16384);
  ASSERT_TRUE(taken);
  EXPECT_EQ(*taken, text);
}

TEST(ReportPipe, NothingIsTakenFromNobodyAnotherProcessOrBeyondTheLimit) {
  {
    TReportPipe pipe;
    EXPECT_FALSE(pipe.Take(GetCurrentProcessId(), 100)) << "no writer came";
  }
  {
    TReportPipe pipe;
    ASSERT_TRUE(SendAndEnd(pipe.Token(), "a report"));
    EXPECT_FALSE(pipe.Take(GetCurrentProcessId() + 4, 100)) << "written by another process";
  }
  {
    TReportPipe pipe;
    ASSERT_TRUE(SendAndEnd(pipe.Token(), std::string(101, 'x')));
    EXPECT_FALSE(pipe.Take(GetCurrentProcessId(), 100)) << "longer than a report may be";
  }
  {
    // One writer: a second finds the pipe taken.
    TReportPipe pipe;
    ASSERT_TRUE(SendAndEnd(pipe.Token(), "first"));
    EXPECT_FALSE(SendAndEnd(pipe.Token(), "second"));
    EXPECT_EQ(pipe.Take(GetCurrentProcessId(), 100), "first");
  }
}

TEST(ReportPipe, TokensAreRandomAndNothingElseNamesAPipe) {
  std::set<std::string> tokens;
  for (int i = 0; i < 20; ++i) tokens.insert(TReportPipe().Token());
  EXPECT_EQ(tokens.size(), 20u);
  for (const char* token :
       {"", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0", "0123456789ABCDEF0123456789ABCDEF",
        "..\\..\\..\\Windows\\System32\\drivers\\x", "0123456789abcdef0123456789abcdeg"}) {
    EXPECT_FALSE(IsReportToken(token)) << token;
    EXPECT_FALSE(SendReport(token, "x")) << token;
  }
  // A token of no pipe.
  EXPECT_FALSE(SendReport("0123456789abcdef0123456789abcdef", "x"));
}

}  // namespace
