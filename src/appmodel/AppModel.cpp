// Anchor for the observable layer; the stores live in stores/, the list models in models/.
namespace brinquell {
void appModelLinked() {}
}  // namespace brinquell
