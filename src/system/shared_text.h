// An immutable text that copies share, for fields whose values repeat across many records.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace KxSystem {

// Holds its text in a counted node that copies share: a record of several such texts is a few
// pointers wide, and the atoms of one residue, which hold equal texts, hold them once. Texts of
// at most one byte live in nodes that are never freed; a short text set on a thread is looked
// up among the last few hundred that thread set and shares their node when equal. Copies may be
// made and destroyed on any threads; one object is not to be changed on two threads at once.
class KxSharedText {
 public:
  KxSharedText() : m_node(Empty()) {}
  explicit KxSharedText(std::string_view text) : m_node(Find(text)) {}
  KxSharedText(const KxSharedText& other) noexcept : m_node(other.m_node) { Retain(m_node); }
  KxSharedText(KxSharedText&& other) noexcept : m_node(other.m_node) { other.m_node = Empty(); }
  KxSharedText& operator=(const KxSharedText& other) noexcept {
    Retain(other.m_node);  // before the release: other may be this object
    Release(m_node);
    m_node = other.m_node;
    return *this;
  }
  KxSharedText& operator=(KxSharedText&& other) noexcept {
    if (this != &other) {
      Release(m_node);
      m_node = other.m_node;
      other.m_node = Empty();
    }
    return *this;
  }
  ~KxSharedText() { Release(m_node); }

  // The reference stays valid while this object holds the text, and until the text is replaced.
  const std::string& Get() const { return m_node->text; }

  // Leaves the node alone when the text is already held, so that a caller's reference to the
  // held text stays good; text may be that reference.
  void Assign(std::string_view text) {
    if (std::string_view(m_node->text) == text) return;
    Node* fresh = Find(text);
    Release(m_node);
    m_node = fresh;
  }

  friend bool operator==(const KxSharedText& a, const KxSharedText& b) {
    return a.m_node == b.m_node || a.m_node->text == b.m_node->text;
  }
  friend bool operator!=(const KxSharedText& a, const KxSharedText& b) { return !(a == b); }

 private:
  struct Node {
    explicit Node(std::string_view t, bool forever) : text(t), immortal(forever) {}
    std::atomic<std::size_t> refs{1};
    const std::string text;
    const bool immortal;
  };

  static Node* Empty();
  // A node holding the text, counted for the caller.
  static Node* Find(std::string_view text);

  static void Retain(Node* node) noexcept {
    if (!node->immortal) node->refs.fetch_add(1, std::memory_order_relaxed);
  }
  static void Release(Node* node) noexcept {
    if (!node->immortal && node->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete node;
  }

  friend class KxSharedTextCache;
  Node* m_node;
};

}  // namespace KxSystem
