export function AssistantPanel() {
  return (
    <main className="floating">
      <h1>Quillory Assistant</h1>
    </main>
  );
}
