import { useWindowState } from "../app/PageContext";

export function AssistantPanel() {
  const status = useWindowState((state) => (state.busy ? "Considering your wording…" : state.statusText));
  return (
    <main className="floating">
      <h1>Quillory Assistant</h1>
      <p className="status" role="status">
        {status}
      </p>
    </main>
  );
}
