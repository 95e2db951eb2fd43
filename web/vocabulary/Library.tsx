import { usePage, useWindowState } from "../app/PageContext";
import type { Page } from "../app/page";
import {
  LEARNING_STATUSES,
  type LearningStatus,
  type PersonalLibrary,
  type PersonalMutation,
  type SavedWord,
} from "../service/records";
import { mutate } from "../service/routes";
import { runAction } from "../session/runAction";
import { loadLibrary } from "./load";
import { WordCard } from "./WordCard";

/** A change of the library, then the library as the service now has it. */
function changeLibrary(page: Page, change: PersonalMutation): Promise<void> {
  return runAction(page, async () => {
    await mutate(page.client, change);
    if (change.action === "collection") page.state.set({ newCollectionName: "" });
    await loadLibrary(page);
  });
}

/** The saved words of the chosen collection, or all of them. */
function filteredWords(library: PersonalLibrary, collection: string): SavedWord[] {
  if (!collection) return library.words;
  return library.words.filter((saved) =>
    library.memberships.some((m) => String(m.word_id) === String(saved.word.id) && m.collection_id === collection),
  );
}

function SavedWordItem({ saved }: { saved: SavedWord }) {
  const page = usePage();
  const { word } = saved;
  return (
    <div className="saved-word">
      <WordCard entry={word} />
      <select
        aria-label={`Learning status for ${word.word ?? ""}`}
        value={saved.status}
        onChange={(event) =>
          void changeLibrary(page, { action: "word", wordId: word.id, status: event.target.value as LearningStatus })
        }
      >
        {LEARNING_STATUSES.map((status) => (
          <option key={status} value={status}>
            {status}
          </option>
        ))}
      </select>
      <button type="button" onClick={() => void changeLibrary(page, { action: "removeWord", wordId: word.id })}>
        Remove
      </button>
    </div>
  );
}

export function Library() {
  const page = usePage();
  const library = useWindowState((state) => state.personalLibrary);
  const collection = useWindowState((state) => state.collectionFilter);
  const newName = useWindowState((state) => state.newCollectionName);
  return (
    <>
      <div className="actions">
        <select
          aria-label="Collection"
          value={collection}
          onChange={(event) => page.state.set({ collectionFilter: event.target.value })}
        >
          <option value="">All saved words</option>
          {library?.collections.map((c) => (
            <option key={c.id} value={c.id}>
              {c.name}
            </option>
          ))}
        </select>
        <input
          type="text"
          placeholder="New collection"
          maxLength={100}
          value={newName}
          onChange={(event) => page.state.set({ newCollectionName: event.target.value })}
        />
        <button
          type="button"
          onClick={() => void changeLibrary(page, { action: "collection", name: page.state.get().newCollectionName })}
        >
          Create collection
        </button>
      </div>
      {library && (
        <div className="word-grid">
          {filteredWords(library, collection).map((saved) => (
            <SavedWordItem key={saved.word.id} saved={saved} />
          ))}
        </div>
      )}
    </>
  );
}
