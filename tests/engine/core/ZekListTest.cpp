/*
 * Tests the intrusive doubly linked list and its CLinkList form, the fixed strings that move to
 * the heap when text outgrows their inline capacity, and the string list. Nodes live on the stack
 * and are linked in place, so the lists never own them. Walk reads each node back as an Item and
 * checks every link, so only Item nodes may go into a walked list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FixedString.h"
#include "engine/core/ZekList.h"
#include "engine/core/ZekStringList.h"

namespace {

// Deriving from CZekListNode lets the list link an Item directly, with no wrapper node.
struct Item : CZekListNode {
  int value = 0;
};

// The values front to back, checking every back link and the tail on the way.
std::vector<int> Walk(const CZekList& list) {
  std::vector<int> values;
  const CZekListNode* prev = nullptr;
  for (CZekListNode* n = list.GetHead(); n; n = n->pNext) {
    // The head's pPrev must be null, and each later node must point back to the one before it.
    EXPECT_EQ(prev, n->pPrev);
    values.push_back(static_cast<Item*>(n)->value);
    prev = n;
  }
  EXPECT_EQ(prev, list.GetTail());
  return values;
}

}  // namespace

TEST(ZekList, InsertAndRemoveKeepHeadAndTail) {
  Item a, b, c, d;
  a.value = 1;
  b.value = 2;
  c.value = 3;
  d.value = 4;
  CZekList list;
  list.Init();
  EXPECT_TRUE(list.IsEmpty());
  list.InsertAfter(nullptr, &b);  // no 'after': pushed at the front
  EXPECT_EQ((std::vector<int>{2}), Walk(list));
  list.PushBack(&c);
  list.PushFront(&a);
  list.InsertAfter(&c, &d);  // after the tail
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Walk(list));
  list.Remove(&d);
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Walk(list));
  list.InsertAfter(&a, &d);
  EXPECT_EQ((std::vector<int>{1, 4, 2, 3}), Walk(list));

  list.Remove(&a);  // head
  // A removed node has its pNext cleared, so it carries no stale link into another list.
  EXPECT_EQ(nullptr, a.pNext);
  EXPECT_EQ((std::vector<int>{4, 2, 3}), Walk(list));
  list.Remove(&c);  // tail
  EXPECT_EQ((std::vector<int>{4, 2}), Walk(list));
  list.Remove(&d);
  EXPECT_EQ((std::vector<int>{2}), Walk(list));
  list.Remove(&b);  // the only node
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(nullptr, list.GetTail());

  // Nodes a and b are reused here; all of them were already removed from the list above.
  CLinkList links;
  links.PushBack(&a);
  links.PushBack(&b);
  EXPECT_EQ((std::vector<int>{1, 2}), Walk(links));
}

TEST(FixedString, GrowsPastItsInlineCapacity) {
  CFixedString32 s;
  // Capacity is one less than the number in the type name: 31 for 32, and 255 for 256.
  EXPECT_EQ(31, s.GetCapacity());
  std::string t31(31, 'a');
  ASSERT_TRUE(s.Set(t31.c_str()));
  EXPECT_EQ(t31, s.Get());
  EXPECT_EQ(31, s.GetCapacity());
  std::string t32(32, 'b');
  ASSERT_TRUE(s.Set(t32.c_str()));
  EXPECT_EQ(t32, s.Get());
  // Text of 32 characters passes the inline 31, so capacity grows to exactly 32. It does not
  // shrink when a shorter text is set later.
  EXPECT_EQ(32, s.GetCapacity());
  ASSERT_TRUE(s.Set("short"));
  EXPECT_STREQ("short", s.Get());
  EXPECT_EQ(32, s.GetCapacity());

  ASSERT_TRUE(s.Reserve(10));  // below the capacity: nothing happens
  EXPECT_EQ(32, s.GetCapacity());
  ASSERT_TRUE(s.Reserve(100));
  EXPECT_EQ(100, s.GetCapacity());
  EXPECT_STREQ("short", s.Get());

  ASSERT_TRUE(s.Set(nullptr));
  EXPECT_STREQ("", s.Get());
  s.Free();
  // Free drops the heap buffer and returns to the inline capacity with empty text.
  EXPECT_EQ(31, s.GetCapacity());
  EXPECT_STREQ("", s.Get());

  CFixedString256 big;
  std::string t300(300, 'z');
  ASSERT_TRUE(big.Set(t300.c_str()));
  EXPECT_EQ(t300, big.Get());
  big.Init();
  EXPECT_EQ(255, big.GetCapacity());
}

TEST(FixedString, SetFromItsOwnBufferAndCopies) {
  CFixedString64 s;
  ASSERT_TRUE(s.Set("hello world"));
  ASSERT_TRUE(s.Set(s.Get()));
  EXPECT_STREQ("hello world", s.Get());
  // The source points inside the string's own buffer: offset 6 skips "hello ". Set must still copy
  // it correctly.
  ASSERT_TRUE(s.Set(s.Get() + 6));
  EXPECT_STREQ("world", s.Get());

  std::string t100(100, 'q');
  ASSERT_TRUE(s.Set(t100.c_str()));
  ASSERT_TRUE(s.Set(s.Get()));  // from the heap buffer into itself
  EXPECT_EQ(t100, s.Get());
  ASSERT_TRUE(s.Set(s.Get() + 50));
  EXPECT_EQ(std::string(50, 'q'), s.Get());

  CFixedString64 copy(s);
  EXPECT_EQ(std::string(50, 'q'), copy.Get());
  // A copy gets its own buffer rather than sharing the source's pointer.
  EXPECT_NE(s.Get(), copy.Get());
  CFixedString64& same = s;
  s = same;
  EXPECT_EQ(std::string(50, 'q'), s.Get());
  CFixedString128 other;
  other.Set("x");
  CFixedString128 assigned;
  assigned = other;
  EXPECT_STREQ("x", assigned.Get());
}

TEST(ZekStringList, NewestFirstAndCaseInsensitiveFind) {
  CZekStringList list;
  EXPECT_FALSE(list.AddCopy(nullptr));
  char text[] = "Alpha";
  ASSERT_TRUE(list.AddCopy(text));
  text[0] = 'X';  // the list holds its own copy
  ASSERT_TRUE(list.AddCopy("beta"));
  ASSERT_TRUE(list.AddCopy("ALPHA"));
  std::vector<std::string> order;
  for (CZekStringListNode* n = list.GetHead(); n; n = CZekStringList::GetNext(n)) order.push_back(n->pText);
  // AddCopy puts each new string at the head. So Find("alpha") returns the newest match, "ALPHA",
  // and not "Alpha".
  EXPECT_EQ((std::vector<std::string>{"ALPHA", "beta", "Alpha"}), order);
  ASSERT_NE(nullptr, list.Find("alpha"));
  EXPECT_STREQ("ALPHA", list.Find("alpha")->pText);
  EXPECT_STREQ("beta", list.Find("BETA")->pText);
  EXPECT_EQ(nullptr, list.Find("gamma"));
  EXPECT_EQ(nullptr, list.Find(nullptr));
  list.Free();
  EXPECT_EQ(nullptr, list.GetHead());
  EXPECT_EQ(nullptr, list.Find("beta"));
}
