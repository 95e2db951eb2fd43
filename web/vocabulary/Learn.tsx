import { usePage, useWindowState } from "../app/PageContext";
import type { ReviewRating, SavedWord, WordEntry } from "../service/records";
import { mutate } from "../service/routes";
import { runAction } from "../session/runAction";
import { loadLibrary } from "./load";
import { WordGrid } from "./WordCard";

const RATINGS: readonly ReviewRating[] = ["again", "hard", "good", "easy"];
const REVIEW_CARDS = 10;
const NO_WORDS: WordEntry[] = [];

const figure = (value: number | null | undefined) => (typeof value === "number" ? value : "—");

function Metrics() {
  const profile = useWindowState((state) => state.learningProfile);
  return (
    <div className="metrics">
      <article>
        <strong>{figure(profile?.due)}</strong>
        <span>Due for review</span>
      </article>
      <article>
        <strong>{figure(profile?.completed)}</strong>
        <span>Studied today</span>
      </article>
    </div>
  );
}

function WordOfTheDay() {
  const page = usePage();
  const daily = useWindowState((state) => state.dailyWord);
  if (!daily) return null;
  return (
    <section className="daily">
      <p className="eyebrow">WORD OF THE DAY</p>
      <h2>{daily.word}</h2>
      <p>{daily.definitions[0] ?? ""}</p>
      <button type="button" onClick={() => page.state.set({ openWord: daily })}>
        Explore this word →
      </button>
    </section>
  );
}

/** A rating takes the word out of the loaded library here; the service's library is not asked again. */
function ReviewCard({ saved }: { saved: SavedWord }) {
  const page = usePage();
  const { word } = saved;
  const rate = (rating: ReviewRating) =>
    runAction(page, async () => {
      await mutate(page.client, { action: "review", wordId: word.id, rating });
      const library = page.state.get().personalLibrary;
      if (library)
        page.state.set({ personalLibrary: { ...library, words: library.words.filter((w) => w.word.id !== word.id) } });
    });
  return (
    <article className="suggestion">
      <h3>{word.word}</h3>
      <details>
        <summary>Reveal definition</summary>
        <p>{word.definitions.join("; ")}</p>
      </details>
      <div className="actions">
        {RATINGS.map((rating) => (
          <button key={rating} type="button" onClick={() => void rate(rating)}>
            {rating}
          </button>
        ))}
      </div>
    </article>
  );
}

export function Learn() {
  const page = usePage();
  const recommendations = useWindowState((state) => state.learningProfile?.recommendations ?? NO_WORDS);
  const library = useWindowState((state) => state.personalLibrary);
  return (
    <>
      <Metrics />
      <WordOfTheDay />
      <h2>Your next words</h2>
      <WordGrid entries={recommendations} />
      <h2>Review your library</h2>
      <button type="button" onClick={() => void runAction(page, () => loadLibrary(page))}>
        Load review cards
      </button>
      {library?.words.slice(0, REVIEW_CARDS).map((saved) => (
        <ReviewCard key={saved.word.id} saved={saved} />
      ))}
    </>
  );
}
