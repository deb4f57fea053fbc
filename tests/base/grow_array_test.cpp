// Tests of GrowArray: the growth steps and the life of its elements.
#include "base/grow_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/string.h"

namespace {

// Counts constructions and destructions; relocatable like every element type.
struct Tracked {
  static int alive;
  int value = 7;
  Tracked() { ++alive; }
  Tracked(const Tracked& o) : value(o.value) { ++alive; }
  Tracked& operator=(const Tracked& o) = default;
  ~Tracked() { --alive; }
};
int Tracked::alive = 0;

TEST(GrowArray, AddingFromEmptyGrowsByFourThenByAnEighth) {
  GrowArray<int> a;
  EXPECT_EQ(a.Capacity(), 0);
  std::vector<int> caps;
  for (int i = 0; i < 60; ++i) {
    int before = a.Capacity();
    EXPECT_EQ(a.Add(i), i);
    if (a.Capacity() != before) caps.push_back(a.Capacity());
  }
  // Step 4 while the count is below 40, then count / 8.
  std::vector<int> want = {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64};
  EXPECT_EQ(caps, want);
  for (int i = 0; i < 60; ++i) ASSERT_EQ(a.At(i), i);
}

TEST(GrowArray, ResizeSteps) {
  struct Case {
    int first;     // first Resize: exact storage
    int then;      // second Resize
    int growBy;    // grow step given with the second Resize
    int capacity;  // capacity after it
  } cases[] = {
      {8000, 8001, -1, 9000},     // step count / 8 = 1000
      {16000, 16001, -1, 17024},  // step limited to 1024
      {10, 11, -1, 14},           // step at least 4
      {10, 30, -1, 30},           // the count asked for when larger
      {10, 11, 100, 110},         // an explicit step
      {10, 5, -1, 10},            // shrinking keeps the storage
  };
  for (const Case& c : cases) {
    GrowArray<int> a;
    a.Resize(c.first);
    EXPECT_EQ(a.Capacity(), c.first);
    a.Resize(c.then, c.growBy);
    EXPECT_EQ(a.Capacity(), c.capacity) << c.first << " -> " << c.then;
    EXPECT_EQ(a.Count(), c.then);
  }
  GrowArray<int> a;
  a.Resize(4, 2);
  a.Resize(5);  // the step stays set
  EXPECT_EQ(a.Capacity(), 6);
  a.Clear();
  EXPECT_EQ(a.Capacity(), 0);
  EXPECT_EQ(a.Count(), 0);
}

TEST(GrowArray, ElementsLiveOnlyWhileInUse) {
  Tracked::alive = 0;
  {
    GrowArray<Tracked> a;
    a.Resize(3);
    EXPECT_EQ(Tracked::alive, 3);
    a.Resize(1);
    EXPECT_EQ(Tracked::alive, 1);
    a.Resize(3);  // within the storage: constructed again
    EXPECT_EQ(Tracked::alive, 3);
    EXPECT_EQ(a.At(2).value, 7);
    Tracked t;
    t.value = 42;
    a.Put(10, t);  // grows, and the moved elements are not destroyed
    EXPECT_EQ(a.Count(), 11);
    EXPECT_EQ(Tracked::alive, 12);
    EXPECT_EQ(a.At(10).value, 42);
    a.Clear();
    EXPECT_EQ(Tracked::alive, 1);
  }
  EXPECT_EQ(Tracked::alive, 0);
}

TEST(GrowArray, StringsSurviveTheMove) {
  GrowArray<String> a;
  for (int i = 0; i < 100; ++i) a.Add(String(std::to_string(i).c_str()));
  for (int i = 0; i < 100; ++i) ASSERT_STREQ(a.At(i).Text(), std::to_string(i).c_str());
  a.Put(3, String("three"));
  EXPECT_STREQ(a.At(3).Text(), "three");
  while (a.Count() < a.Capacity()) a.Add(String("fill"));
  int full = a.Count();
  a.Add(a.At(0));  // an element of its own, while the storage moves
  EXPECT_GT(a.Capacity(), full);
  EXPECT_STREQ(a.At(full).Text(), "0");
}

}  // namespace
