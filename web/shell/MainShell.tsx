export function MainShell() {
  return (
    <div className="shell">
      <main>
        <h1>Quillory</h1>
        <p>A word closer.</p>
      </main>
    </div>
  );
}
