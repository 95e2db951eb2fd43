import { Component, type ReactNode } from "react";

interface State {
  failed: boolean;
}

/** A view that fails while it renders is replaced by a short message, not by a blank window. */
export class ViewBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="notice" role="alert">
        This view could not be shown. Try again, or restart Quillory.
      </div>
    );
  }
}
